#pragma once
// Whole-file reading and writing for the cipher and the plug-ins file, over the
// platform's Files. Paths are Windows paths.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace pgv::engine {

// True when path names something whose length can be read and that is not a folder. A
// link counts as present (its own length is readable).
bool wholeFileExists(platform::Files& files, const std::string& path);

// The whole content of path. Success, or the failure of opening or reading it.
[[nodiscard]] platform::Status readWholeFile(platform::Files& files, const std::string& path,
                                             std::vector<std::uint8_t>& content);

// Makes path hold exactly content: written to a new file beside it, put on the disk, and
// moved over path in one step, so that path holds either its old or its new content,
// never a mixture or a part (a link at path is replaced, never followed). On failure
// path is unchanged and the new file is removed.
[[nodiscard]] platform::Status replaceWholeFile(platform::Files& files, const std::string& path,
                                                const std::vector<std::uint8_t>& content);

// Overwrites a file with zero bytes over its whole length, puts that on the disk and
// deletes it, without a log line: for the program's own temporary copies of private
// data. A link is only unlinked. A missing file is no failure.
[[nodiscard]] platform::Status wipeAndDelete(platform::Files& files, const std::string& path);

}  // namespace pgv::engine
