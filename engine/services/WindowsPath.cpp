// Windows path helpers.

#include "engine/services/WindowsPath.h"

namespace pgv::engine {
namespace {

// Either kind of slash counts when a path is read, so "C:/a" and "//srv/sh" are split like their
// backslash forms.
bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Only an ASCII letter followed by ":" makes a drive; "C:x" has a drive too, without its
// separator.
bool hasDriveLetter(std::string_view path) { return path.size() >= 2 && isLetter(path[0]) && path[1] == ':'; }

bool isUnc(std::string_view path) { return path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]); }

// The length of the root prefix as written in path ("C:" or "C:\" -> 2 or 3; UNC up to and
// including the separator after the share); 0 without a root.
std::size_t rootLength(std::string_view path) {
  // "C:\x" gives 3, while "C:x" and "C:" give 2.
  if (hasDriveLetter(path)) return path.size() >= 3 && isSeparator(path[2]) ? 3 : 2;
  if (!isUnc(path)) return 0;
  std::size_t at = 2;
  // Example "\\srv\sh\a": the first pass stops past the "\" at index 5, the second past the "\" at
  // index 8, giving 9, the length of "\\srv\sh\". A bare "\\srv" gives its whole length.
  for (int part = 0; part < 2; ++part) {
    while (at < path.size() && !isSeparator(path[at])) ++at;
    if (at < path.size()) ++at;  // the separator after server, then after share
  }
  return at;
}

}  // namespace

std::string driveRoot(std::string_view path) {
  if (hasDriveLetter(path)) return std::string(path.substr(0, 2)) + "\\";
  if (!isUnc(path)) return {};
  // The separators of a UNC root are all turned into "\", and a root written without its closing
  // separator gets one.
  std::string root(path.substr(0, rootLength(path)));
  for (char& c : root) {
    if (c == '/') c = '\\';
  }
  if (root.back() != '\\') root += '\\';
  return root;
}

bool isDriveRoot(std::string_view path) {
  // Only separators may follow the root, so "C:\\" and "\\srv\sh\" qualify but "C:x" does not.
  const std::size_t root = rootLength(path);
  if (root == 0) return false;
  for (std::size_t i = root; i < path.size(); ++i) {
    if (!isSeparator(path[i])) return false;
  }
  return true;
}

std::string withoutTrailingSeparators(std::string_view path) {
  // A root keeps or gains exactly one separator: "C:" and "C:\\\" both give "C:\".
  if (isDriveRoot(path)) return driveRoot(path);
  while (!path.empty() && isSeparator(path.back())) path.remove_suffix(1);
  return std::string(path);
}

std::string withTrailingSeparator(std::string_view path) {
  if (path.empty()) return {};
  std::string out = withoutTrailingSeparators(path);
  if (out.back() != '\\') out += '\\';
  return out;
}

std::string lastComponent(std::string_view path) {
  // A drive root has no last component, rather than giving "C:" or a share name.
  if (path.empty() || isDriveRoot(path)) return {};
  const std::string trimmed = withoutTrailingSeparators(path);
  const auto cut = trimmed.find_last_of("\\/");
  std::string last = cut == std::string::npos ? trimmed : trimmed.substr(cut + 1);
  // "C:name" is the component "name" of the drive's current folder.
  if (cut == std::string::npos && hasDriveLetter(last)) last.erase(0, 2);
  return last;
}

std::string parentFolder(std::string_view path) {
  if (path.empty() || isDriveRoot(path)) return {};
  const std::string trimmed = withoutTrailingSeparators(path);
  const auto cut = trimmed.find_last_of("\\/");
  // A single relative component such as "a" has no parent text.
  if (cut == std::string::npos) return {};
  // The cut keeps its separator so that "C:\a" yields "C:\", which is a drive root and is returned
  // as "C:\" rather than being stripped to "C:".
  const std::string parent = trimmed.substr(0, cut + 1);
  return isDriveRoot(parent) ? driveRoot(parent) : withoutTrailingSeparators(parent);
}

std::optional<std::string> joinPath(std::string_view base, std::string_view suffix) {
  // Only spaces count as blank here: "" and "   " stop, while "\t" does not.
  if (base.find_first_not_of(' ') == std::string_view::npos) return std::nullopt;
  while (!suffix.empty() && isSeparator(suffix.front())) suffix.remove_prefix(1);
  if (suffix.empty()) return std::string(base);
  return withTrailingSeparator(base) + std::string(suffix);
}

}  // namespace pgv::engine
