// WinePrefix: temporary files, crash dumps, embedded browsers' HTTP caches, shader caches
// and old registry file copies of a Wine prefix of the modern layout.
//
// Every folder it cleans lies below "C:\users\<name>\AppData\Local" or is the Windows
// Temp folder, so the folders that hold what users keep (Documents, Saved Games,
// Roaming, LocalLow, Program Files, ProgramData) are never reached. A walk never enters
// a link, and a folder reached through a link on the way is not cleaned at all: Wine
// links the user's folders into the host's home, and dosdevices into "/".

#include "engine/cleaners/WinePrefix.h"

#include <chrono>
#include <string_view>
#include <vector>

#include "engine/cleaners/CleanerPaths.h"
#include "engine/services/System.h"
#include "engine/services/TextHelpers.h"
#include "engine/services/cRegistry.h"
#include "engine/shredder/Shredder.h"
#include "platform/Codepage.h"
#include "platform/HiveBackups.h"
#include "platform/Platform.h"

namespace pgv::engine {
namespace {

// Deeper than any real cache tree; a loop of folders (bind mounts) ends here.
constexpr int kMaxDepth = 32;

// Folders of embedded browsers (Chromium, CEF, Electron) that hold only their HTTP cache.
constexpr std::string_view kBrowserCacheNames[] = {"Cache", "Code Cache", "GPUCache"};
// What such a browser keeps beside its caches and what the user would lose: never entered.
constexpr std::string_view kBrowserKeptNames[] = {"Local Storage", "Session Storage", "IndexedDB", "Cookies",
                                                  "Network"};
// The graphics drivers' shader caches below AppData\Local.
constexpr const char* kShaderCaches[] = {"D3DSCache",    "NVIDIA\\DXCache", "NVIDIA\\GLCache", "AMD\\DxCache",
                                         "AMD\\DxcCache", "AMD\\GLCache",    "AMD\\VkCache"};

template <std::size_t N>
bool isOneOf(std::string_view name, const std::string_view (&names)[N]) {
  for (std::string_view candidate : names) {
    if (platform::equalsNoCase(name, candidate)) return true;
  }
  return false;
}

// The Local AppData value when it is "X:\users\<name>\AppData\Local" on a drive of the
// machine; nothing for the older layout or anything unexpected.
std::optional<std::string> modernLocalAppData(const std::string& value) {
  std::string path = collapseDoubledBackslashes(trimBlanks(value));
  while (!path.empty() && path.back() == '\\') path.pop_back();
  const std::vector<std::string> parts = splitText(path, '\\');
  if (parts.size() != 5 || !isMachinePath(path)) return std::nullopt;
  const std::string& user = parts[2];
  if (!platform::equalsNoCase(parts[1], "users") || user.empty() || user == "." || user == ".." ||
      !platform::equalsNoCase(parts[3], "AppData") || !platform::equalsNoCase(parts[4], "Local"))
    return std::nullopt;
  return path;
}

// True for an existing folder that is no link and has no link above it.
bool reachableWithoutLinks(const std::string& folder) {
  if (!noLinkAbove(folder)) return false;
  platform::FindEntry info;
  if (platform::current().files().fileInfo(folder, info) != platform::status::Success) return false;
  return (info.attributes & platform::attr::Directory) && !(info.attributes & platform::attr::ReparsePoint);
}

// The entries of a folder without "." and "..".
std::vector<platform::FindEntry> entriesOf(const std::string& folder) {
  std::vector<platform::FindEntry> entries;
  if (platform::current().files().find(folder + "\\*", entries) != platform::status::Success) return {};
  std::erase_if(entries, [](const platform::FindEntry& e) { return e.name == "." || e.name == ".."; });
  return entries;
}

bool isLink(const platform::FindEntry& entry) { return entry.attributes & platform::attr::ReparsePoint; }
bool isFolder(const platform::FindEntry& entry) { return entry.attributes & platform::attr::Directory; }

// Shreds the files below folder (links are removed as links); folders stay.
void shredContents(pgv::Shredder& sh, const std::string& folder, std::optional<std::int64_t> olderThan, int depth) {
  if (depth > kMaxDepth) return;
  for (const platform::FindEntry& entry : entriesOf(folder)) {
    const std::string path = folder + "\\" + entry.name;
    if (isFolder(entry) && !isLink(entry)) {
      shredContents(sh, path, olderThan, depth + 1);
    } else if (!olderThan || entry.lastWriteUnix < *olderThan) {
      if (isFolder(entry)) {
        [[maybe_unused]] const platform::Status ignored = platform::current().files().removeDirectory(path);
      } else {
        sh.FileShred(path);
      }
    }
  }
}

// Every "Cache" folder of an embedded browser below folder, emptied.
void emptyBrowserCaches(pgv::Shredder& sh, const std::string& folder, int depth) {
  if (depth > kMaxDepth) return;
  for (const platform::FindEntry& entry : entriesOf(folder)) {
    if (!isFolder(entry) || isLink(entry) || isOneOf(entry.name, kBrowserKeptNames)) continue;
    const std::string path = folder + "\\" + entry.name;
    if (isOneOf(entry.name, kBrowserCacheNames)) shredContents(sh, path, std::nullopt, 0);
    else emptyBrowserCaches(sh, path, depth + 1);
  }
}

std::int64_t aDayAgo() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() - 24 * 60 * 60;
}

}  // namespace

WinePrefix::WinePrefix() {
  cRegistry reg;
  localAppData_ = modernLocalAppData(shellFolderValue(reg, "Local AppData"));
  windowsTemp_ = pathUnder(System().getWDirectory(), "Temp");
}

void WinePrefix::emptyFolder(pgv::Shredder& sh, const std::optional<std::string>& folder,
                             std::optional<std::int64_t> olderThan) {
  if (!folder || !isMachinePath(*folder) || !reachableWithoutLinks(*folder)) return;
  shredContents(sh, *folder, olderThan, 0);
}

Variant WinePrefix::CleanTempFolders() {
  if (!localAppData_) return {};
  Shredder sh;
  sh.setListener(&relay_);
  const std::int64_t cutoff = aDayAgo();
  emptyFolder(sh, windowsTemp_, cutoff);
  emptyFolder(sh, pathUnder(*localAppData_, "Temp"), cutoff);
  return {};
}

Variant WinePrefix::CleanCrashDumps() {
  if (!localAppData_) return {};
  Shredder sh;
  sh.setListener(&relay_);
  emptyFolder(sh, pathUnder(*localAppData_, "CrashDumps"));
  return {};
}

Variant WinePrefix::CleanBrowserCaches() {
  if (!localAppData_ || !reachableWithoutLinks(*localAppData_)) return {};
  Shredder sh;
  sh.setListener(&relay_);
  emptyBrowserCaches(sh, *localAppData_, 0);
  return {};
}

Variant WinePrefix::CleanShaderCaches() {
  if (!localAppData_) return {};
  Shredder sh;
  sh.setListener(&relay_);
  for (const char* cache : kShaderCaches) emptyFolder(sh, pathUnder(*localAppData_, cache));
  return {};
}

Variant WinePrefix::CleanRegistryBackups() {
  if (!localAppData_) return {};
  const auto backups = platform::openHiveBackups(platform::current());
  for (const platform::HiveBackup& backup : backups->list()) {
    if (backups->remove(backup.name) == platform::status::Success) relay_.ShowLog(backup.name);
  }
  return {};
}

}  // namespace pgv::engine
