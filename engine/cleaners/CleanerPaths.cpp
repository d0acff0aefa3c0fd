// Paths the trace cleaners act on.

#include "engine/cleaners/CleanerPaths.h"

#include <cctype>
#include <vector>

#include "engine/services/System.h"
#include "engine/services/WindowsPath.h"
#include "engine/services/cRegistry.h"
#include "platform/Platform.h"

namespace pgv::engine {
namespace {

// Key below HKEY_CURRENT_USER, read by shellFolderValue.
constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Exactly two characters, a letter then a colon: "C:" and "c:" pass, "C:\" does not.
bool isDriveSpec(std::string_view text) {
  return text.size() == 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':';
}

// Compares case-insensitively with the first letter of each logical drive root, so "q:\x" is
// refused when the machine lists no Q drive.
bool isMachineDrive(char letter) {
  const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const std::string& root : platform::current().files().logicalDrives()) {
    if (!root.empty() && std::toupper(static_cast<unsigned char>(root[0])) == wanted) return true;
  }
  return false;
}

// The components of path after its root ("C:" or "\\server\share"), and the root.
std::vector<std::string> componentsAfterRoot(std::string_view path, std::string& root) {
  // For a drive path the root is the first two characters ("C:"). The caller must pass a non-empty
  // path; noLinkAbove's size check ensures this.
  std::size_t start = 2;
  if (isSeparator(path[0])) {
    // \\server\share: the root ends after the share's name.
    const std::size_t serverEnd = path.find_first_of("\\/", 2);
    // Example "\\srv\share\a\b": serverEnd is 5, shareEnd is 11, the root is "\\srv\share" and the
    // parts are "a" and "b". With no separator after the server or the share, the whole path is
    // the root and there are no parts.
    const std::size_t shareEnd = serverEnd == std::string_view::npos ? serverEnd : path.find_first_of("\\/", serverEnd + 1);
    start = shareEnd == std::string_view::npos ? path.size() : shareEnd;
  }
  root = std::string(path.substr(0, start));
  std::vector<std::string> parts;
  std::string part;
  for (std::size_t i = start; i < path.size(); ++i) {
    if (isSeparator(path[i])) {
      // Repeated separators give no empty components: "C:\a\\b" yields "a" and "b".
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part += path[i];
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

bool isNetworkPath(std::string_view path) {
  // The shortest share path is five characters, "\\a\b".
  if (path.size() < 5 || !isSeparator(path[0]) || !isSeparator(path[1])) return false;
  // "\\.\" and "\\?\" open devices and raw paths, never a share.
  if (path[2] == '.' || path[2] == '?' || isSeparator(path[2])) return false;
  const std::size_t serverEnd = path.find_first_of("\\/", 2);
  // A server with nothing after its separator ("\\srv\") or with a doubled separator ("\\srv\\x")
  // names no share.
  if (serverEnd == std::string_view::npos || serverEnd + 1 >= path.size()) return false;
  return !isSeparator(path[serverEnd + 1]);
}

}  // namespace

bool isMachinePath(std::string_view path) {
  if (isNetworkPath(path)) return true;
  if (path.size() < 3 || !isDriveSpec(path.substr(0, 2)) || !isSeparator(path[2])) return false;
  return isMachineDrive(path[0]);
}

std::optional<std::string> pathUnder(std::string_view base, std::string_view suffix) {
  std::optional<std::string> joined = joinPath(base, suffix);
  // An empty, blank or relative base makes the joined path fail isMachinePath, so nothing is
  // returned.
  if (!joined || !isMachinePath(*joined)) return std::nullopt;
  return joined;
}

// Checks each ancestor from the root down, the path itself excluded. For "C:\a\b\c" it checks
// "C:\a" and then "C:\a\b". Paths shorter than three characters are refused.
bool noLinkAbove(std::string_view path) {
  if (path.size() < 3) return false;
  std::string folder;
  const std::vector<std::string> parts = componentsAfterRoot(path, folder);
  platform::Files& files = platform::current().files();
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    folder += "\\" + parts[i];
    platform::FindEntry info;
    // A folder whose information cannot be read ends the walk with true.
    if (files.fileInfo(folder, info) != platform::status::Success) return true;
    if (info.attributes & platform::attr::ReparsePoint) return false;
  }
  return true;
}

bool safeToClean(const std::optional<std::string>& path) {
  return path && isMachinePath(*path) && noLinkAbove(*path);
}

std::string collapseDoubledBackslashes(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  const bool network = path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
  if (network) out = "\\\\";
  for (std::size_t i = network ? 2 : 0; i < path.size(); ++i) {
    // Example: "C:\\a" becomes "C:\a". In "\\srv\\a" the leading pair is kept and the result is
    // "\\srv\a".
    if (path[i] == '\\' && !out.empty() && out.back() == '\\' && out.size() > (network ? 2u : 0u)) continue;
    out += path[i];
  }
  return out;
}

std::string windowsDrive() {
  System system;
  const std::string directory = system.getWDirectory();
  // A Windows directory that does not start with a letter and a colon, such as a share path, gives
  // "".
  const std::string drive = directory.substr(0, 2);
  return isDriveSpec(drive) ? drive : std::string();
}

std::string shellFolderValue(cRegistry& reg, const std::string& name) {
  // Read as REG_SZ with an empty-string default, so a missing value gives "".
  return reg.ValueEx(HKEY_CURRENT_USER, kShellFolders, name, REG_SZ, Variant(std::string())).toText();
}

// Only spaces count as blanks: a string holding a tab is not blank.
bool isBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace pgv::engine
