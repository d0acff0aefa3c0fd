#pragma once
// What the cipher and the plug-ins file need beyond engine/services/FileHelpers.h, over
// the platform's Files. Paths are Windows paths.

#include <string>

#include "platform/Files.h"

namespace pgv::engine {

// True when path names something whose length can be read and that is not a folder. A
// link counts as present (its own length is readable).
bool wholeFileExists(platform::Files& files, const std::string& path);

// Overwrites a file with zero bytes over its whole length, puts that on the disk and
// deletes it, without a log line: for the program's own temporary copies of private
// data. A link is only unlinked. A missing file is no failure.
[[nodiscard]] platform::Status wipeAndDelete(platform::Files& files, const std::string& path);

}  // namespace pgv::engine
