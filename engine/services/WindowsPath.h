#pragma once
// Windows path helpers: pure text, no file system. Both "\" and "/" count as separators
// when a path is read; what these helpers add is always "\". A drive-letter path is
// "C:\..."; a UNC path is "\\server\share\...".

#include <optional>
#include <string>
#include <string_view>

namespace pgv::engine {

// The root of the path's drive: "C:\" for "C:\a\b" and for "C:"; "\\server\share\" for a
// UNC path; "" for a relative path or one without a drive.
std::string driveRoot(std::string_view path);
// True when the path names a drive root and nothing below it ("C:", "C:\", "C:\\",
// "\\server\share\"). Callers that delete or overwrite refuse such paths.
bool isDriveRoot(std::string_view path);
// The last component: "b.txt" for "C:\a\b.txt", "b" for "C:\a\b\", "" for a drive root
// or "". A path without separators is its own last component.
std::string lastComponent(std::string_view path);
// The folder holding the path's last component: "C:\a" for "C:\a\b", "C:\" for "C:\a",
// "" for a drive root or a path of one component.
std::string parentFolder(std::string_view path);
// The path without trailing separators; a drive root keeps its one ("C:\\\" gives "C:\").
std::string withoutTrailingSeparators(std::string_view path);
// The path with exactly one trailing "\"; "" stays "".
std::string withTrailingSeparator(std::string_view path);
// base + "\" + suffix with exactly one separator between them. nullopt when base is empty
// or blank: a suffix alone would name a folder relative to wherever the process happens
// to be, so every caller that builds a path to clean from a base it looked up must stop
// there instead. An empty suffix gives base unchanged.
std::optional<std::string> joinPath(std::string_view base, std::string_view suffix);

}  // namespace pgv::engine
