// Folder paths the trace cleaners act on.

#include "engine/cleaners/FolderPaths.h"

#include <cctype>

namespace pgv::engine {
namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::string withoutTrailingSeparators(std::string path) {
  while (!path.empty() && isSeparator(path.back())) path.pop_back();
  return path;
}

bool hasDrive(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// "C:\..." or "\\server\share...".
bool isAbsolute(const std::string& path) {
  // "C:" alone or "C:\…" is absolute, while "C:x" is relative to the drive's current folder. A
  // share path needs two separators followed by a non-separator.
  if (hasDrive(path)) return path.size() == 2 || isSeparator(path[2]);
  return path.size() > 2 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2]);
}

}  // namespace

bool isCleanableFolder(const std::string& path) {
  const std::string trimmed = withoutTrailingSeparators(path);
  if (!isAbsolute(trimmed)) return false;
  // Because trailing separators are trimmed, "C:\" arrives as "C:" (size 2) and is refused, while
  // "C:\a" (size 4) passes.
  if (hasDrive(trimmed)) return trimmed.size() > 3;  // more than "C:" and one separator
  // A share needs a folder below it: \\server\share\folder.
  std::size_t separators = 0;
  for (std::size_t i = 2; i < trimmed.size(); ++i) {
    if (isSeparator(trimmed[i])) ++separators;
  }
  // Separators are counted after the leading pair. "\\srv\share\dir" has two and passes; the bare
  // share "\\srv\share" has one and is refused.
  return separators >= 2;
}

std::string folderBelow(const std::string& base, const std::string& name) {
  const std::string trimmed = withoutTrailingSeparators(base);
  const bool blank = trimmed.find_first_not_of(' ') == std::string::npos;
  // Example: "C:\Temp\" with "x" gives "C:\Temp\x", while "Temp", "" or "   " give "".
  if (blank || !isAbsolute(trimmed + "\\")) return {};
  return trimmed + "\\" + name;
}

}  // namespace pgv::engine
