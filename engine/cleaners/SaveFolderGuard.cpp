// Folders that are never removed whole.

#include "engine/cleaners/SaveFolderGuard.h"

#include <cctype>
#include <vector>

#include "engine/services/ModuleHelpers.h"
#include "engine/services/cRegistry.h"

namespace pgv::engine {
namespace {

constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Lower-cased, backslashes only, no trailing separator.
std::string comparable(std::string path) {
  for (char& c : path) {
    c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  while (!path.empty() && (path.back() == '\\' || path.back() == ' ')) path.pop_back();
  return path;
}

std::vector<std::string> protectedFolders() {
  // The list holds the Windows folder, then ProgramFilesDir, read with an empty default, then
  // every Shell Folders value of both roots.
  std::vector<std::string> folders = {WindowsFolder()};
  cRegistry reg;
  folders.push_back(reg.ValueEx(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                                REG_SZ, Variant(std::string()))
                        .toText());
  for (std::int32_t root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    std::vector<std::string> names;
    std::int32_t count = 0;
    reg.setClassKey(root);
    reg.setSectionKey(kShellFolders);
    reg.EnumerateValues(names, count);
    for (const std::string& name : names) {
      folders.push_back(reg.ValueEx(root, kShellFolders, name, REG_SZ, Variant(std::string())).toText());
    }
  }
  return folders;
}

}  // namespace

bool holdsUserFolders(const std::string& folder) {
  const std::string candidate = comparable(folder);
  // A path that is empty or only separators counts as protected, so "" or "\" is never removed
  // whole.
  if (candidate.empty()) return true;
  // The registry is read afresh on every call.
  for (const std::string& known : protectedFolders()) {
    const std::string other = comparable(known);
    // Empty entries, such as a missing value read as its empty default, are skipped.
    if (other.empty()) continue;
    if (other == candidate || other.rfind(candidate + "\\", 0) == 0) return true;
  }
  return false;
}

}  // namespace pgv::engine
