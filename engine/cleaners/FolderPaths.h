#pragma once
// Folder paths the trace cleaners act on. A cleaner composes its folder from a value read
// from the registry and a suffix ("\temp"); when the value is missing the composition
// must not become the suffix alone, which Windows would take as a folder at the root of
// the current drive.

#include <string>

namespace pgv::engine {

// True for an absolute folder below a drive root ("C:\WINDOWS\Temp") or below a share
// ("\\server\share\dir"). False for "", blanks, relative paths, "\temp" and drive roots
// ("C:", "C:\", "C:\\").
bool isCleanableFolder(const std::string& path);

// base + "\" + name, with base's trailing separators dropped; "" when base is empty,
// blank or not an absolute path, so that a missing value never yields a path of the
// suffix alone.
std::string folderBelow(const std::string& base, const std::string& name);

}  // namespace pgv::engine
