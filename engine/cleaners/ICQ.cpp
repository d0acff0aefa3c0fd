// ICQ: bookmarks, browser cache, chats and the ICQ Lite received files.

#include "engine/cleaners/ICQ.h"

#include <vector>

#include "engine/cleaners/CleanerPaths.h"
#include "engine/cleaners/CleanerShred.h"
#include "engine/cleaners/InstallationFolder.h"
#include "engine/cleaners/SaveFolderGuard.h"
#include "engine/services/ModuleHelpers.h"
#include "engine/services/cRegistry.h"
#include "engine/shredder/Shredder.h"
#include "platform/Platform.h"

namespace pgv::engine {
namespace {

constexpr const char* kSource = "PGVX.ICQ";
constexpr const char* kGeneral = "SOFTWARE\\Mirabilis\\ICQ\\Install\\General";
constexpr const char* kNewOwners = "SOFTWARE\\Mirabilis\\ICQ\\NewOwners";

}  // namespace

std::string ICQ::installedDir() {
  cRegistry reg;
  reg.setListener(&relay_);
  return reg.ValueEx(HKEY_CURRENT_USER, kGeneral, "InstalledDir", REG_SZ, Variant(std::string())).toText();
}

std::string ICQ::installationFolder() {
  const std::string dir = installedDir();
  return isBlank(dir) ? searchInstallationFolder("icq", kSource) : dir;
}

void ICQ::emptyInstallationSubfolder(const char* suffix) {
  const std::optional<std::string> folder = pathUnder(installationFolder(), suffix);
  // A local shredder: its files reach the day's log file, not this ShowLog.
  Shredder sh;
  shredFolderAt(sh, folder, true);
}

Variant ICQ::CleanICQBookmarks() {
  emptyInstallationSubfolder("\\Bookmark");
  return {};
}

std::int32_t ICQ::CleanICQBrowserCache() {
  emptyInstallationSubfolder("\\AteBrowser");
  return 0;
}

Variant ICQ::CleanICQChats() {
  // An absent value means ICQ Lite, whose history lives in the application-data folder;
  // a blank one means ICQ whose folder has to be searched for.
  const std::string dir = installedDir();
  std::optional<std::string> chats;
  if (dir.empty()) {
    chats = pathUnder(SpecialFolder(platform::csidl::AppData), "\\ICQLite\\HistoryDB");
  } else if (isBlank(dir)) {
    chats = pathUnder(searchInstallationFolder("icq", kSource), "\\Chats");
  } else {
    chats = pathUnder(dir, "\\Chats");
  }
  Shredder sh;
  shredFolderAt(sh, chats, true);
  return {};
}

std::optional<std::string> ICQ::liteSaveFolder() {
  cRegistry reg;
  reg.setListener(&relay_);
  reg.setClassKey(HKEY_LOCAL_MACHINE);
  reg.setSectionKey(kNewOwners);
  std::vector<std::string> owners;
  std::int32_t count = 0;
  reg.EnumerateSections(owners, count);
  if (owners.empty()) return std::nullopt;
  const std::string& owner = owners.front();
  const std::string saved = reg.ValueEx(HKEY_LOCAL_MACHINE, std::string(kNewOwners) + "\\" + owner + "\\ICQLite",
                                        "SaveFilePath", REG_SZ, Variant(std::string()))
                                .toText();
  if (!saved.empty()) return pathUnder(saved, "");
  return pathUnder(shellFolderValue(reg, "Personal"), "\\ICQ Lite\\" + owner);
}

Variant ICQ::CleanICQReceivedFiles() {
  // Each step is skipped when it fails.
  std::optional<std::string> folder;
  try {
    folder = liteSaveFolder();
  } catch (const EngineError&) {
    folder.reset();
  }
  // The whole folder goes, so it must not be one that holds the user's other files.
  if (!folder || holdsUserFolders(*folder)) return {};
  try {
    Shredder sh;
    shredFolderAt(sh, folder, false);
  } catch (const EngineError&) {
  }
  if (safeToClean(folder)) {
    [[maybe_unused]] const platform::Status ignored = platform::current().files().createDirectory(*folder);
  }
  return {};
}

}  // namespace pgv::engine
