// IE: Internet Explorer's traces, its start page and the privacy switches.

#include "engine/cleaners/IE.h"

#include "engine/api/EngineError.h"
#include "engine/cleaners/CURLHistory.h"
#include "engine/cleaners/CheckedFolderCopy.h"
#include "engine/cleaners/RawRegistryValue.h"
#include "engine/services/System.h"
#include "engine/services/cRegistry.h"
#include "engine/shredder/Shredder.h"
#include "platform/Platform.h"

namespace pgv::engine {
namespace {

namespace pf = pgv::platform;

constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char* kInternetExplorer = "Software\\Microsoft\\Internet Explorer";
constexpr const char* kMain = "Software\\Microsoft\\Internet Explorer\\Main";
constexpr const char* kTypedUrls = "Software\\Microsoft\\Internet Explorer\\TypedURLs";
constexpr const char* kAutoComplete = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoComplete";
constexpr const char* kPasswords = "Software\\Microsoft\\Internet Explorer\\Intelliforms\\SPW";
// Hidden typed addresses and passwords wait below these keys of HKEY_CURRENT_USER until shown
// again.
constexpr const char* kTypedUrlsBackup = "Software\\vuzaz2\\TypedUrls";
constexpr const char* kPasswordsBackup = "Software\\vuzaz2\\passwords";
constexpr const char* kSource = "PGVX.IE";
constexpr const char* kNoBackup = "No previous backup found";
// A copy that failed half-way is reported: the favorites (or their backup) stay where they are.
constexpr const char* kBackupFailed = "The favorites could not be backed up and were kept: ";
constexpr const char* kRestoreFailed = "The favorites could not be put back and the backup was kept: ";

std::string readText(std::int32_t root, const std::string& key, const std::string& value) {
  cRegistry reg;
  return reg.ValueEx(root, key, value, REG_SZ, Variant()).toText();
}

void writeText(std::int32_t root, const std::string& key, const std::string& value, const std::string& text) {
  cRegistry reg;
  reg.setValueEx(root, key, value, REG_SZ, Variant(), Variant(text));
}

// An absolute folder below a drive root ("C:\Downloads"): never blank, relative or a
// root, so that a shred of it stays inside what the value names.
bool isFolderBelowRoot(const std::string& path) {
  if (path.size() < 4 || path[1] != ':' || path[2] != '\\') return false;
  const char drive = path[0];
  if (!((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z'))) return false;
  return path.find_first_not_of("\\ ", 3) != std::string::npos;
}

std::string withoutTrailingSeparators(std::string path) {
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  return path;
}

// Every failure raised in this file is an EngineError with code 5 and source kSource.
[[noreturn]] void fail(const std::string& what) { throw EngineError(5, kSource, what); }

// A shredder of this call alone (not listened to: its items reach the day's log only).
void shredFolder(const std::string& folder, bool contentsOnly, const std::string& extension) {
  Shredder shredder;
  shredder.FolderShred(folder, contentsOnly, extension, true, 0, 0);
}

// Lives in the Backups folder, which HideFavorites creates when it is missing.
std::string favoritesBackup() { return pf::current().system().programFolder() + "\\Backups\\IEfav"; }

}  // namespace

// Passes the registry object's ShowLog on as IE's own.
class IE::RegistryLog : public LogListener {
 public:
  explicit RegistryLog(IE& ie) : ie_(ie) {}
  void ShowLog(const std::string& Msg) override { ie_.showLog(Msg); }

 private:
  IE& ie_;
};

IE::~IE() {
  // The index is written back only when it was opened and delete_cache_entry removed at least one
  // entry.
  if (!cache_ || !cacheChanged_) return;
  // The cached files are gone already; an index that cannot be written still lists
  // them, which the user must learn of.
  if (const pf::Status s = cache_->flush(); s != pf::status::Success) {
    showLog("The cache index could not be written (error " + std::to_string(s) + ")");
  }
}

void IE::showLog(const std::string& msg) {
  if (listener_) listener_->ShowLog(msg);
}

void IE::hideUrlsDone() {
  if (events_) events_->HideUrlsDone();
}

void IE::reportIndexProblem(const std::string& problem) {
  if (!problem.empty()) showLog(problem);
}

pf::UrlCache& IE::cache() {
  // Opened on first use and kept for the object's lifetime, so that the destructor can flush the
  // same index.
  if (!cache_) cache_ = pf::openUrlCache(pf::current());
  return *cache_;
}

// ---- URL cache -------------------------------------------------------------------

std::string IE::get_cache_list() {
  std::unique_ptr<pf::UrlCacheEnumeration> find;
  pf::UrlCacheEntry entry;
  const pf::Status s = cache().findFirst(find, entry);
  if (s != pf::status::Success) {
    // InvalidData means a damaged index: its description is logged and an empty list is returned,
    // as for any other failure.
    if (s == pf::status::InvalidData) reportIndexProblem(cache().problem());
    return {};
  }
  std::string list = entry.sourceUrl;
  while (find->next(entry) == pf::status::Success) list += "||" + entry.sourceUrl;
  return list;
}

Variant IE::delete_cache_entry(const std::string& entry) {
  const pf::Status s = cache().deleteEntry(entry);
  // Only a successful deletion marks the index for flushing in the destructor.
  if (s == pf::status::Success) cacheChanged_ = true;
  if (s == pf::status::InvalidData) reportIndexProblem(cache().problem());
  return {};
}

// ---- folders, cookies, start page ------------------------------------------------

IE_type IE::fill_IE_type() {
  IE_type folders;
  folders.CacheDir = readText(HKEY_CURRENT_USER, kShellFolders, "Cache");
  folders.HistoryDir = readText(HKEY_CURRENT_USER, kShellFolders, "History");
  folders.CookiesDir = readText(HKEY_CURRENT_USER, kShellFolders, "Cookies");
  folders.DownloadDir = readText(HKEY_CURRENT_USER, kInternetExplorer, "Download Directory");
  return folders;
}

// Always returns false. Only the .txt files of the cookies folder are shredded and folders stay.
// An EngineError while reading or shredding is swallowed, leaving the cookies as they were.
bool IE::Remove_Cookies() {
  IE_type folders;
  try {
    folders = fill_IE_type();
  } catch (const EngineError&) {
  }
  const std::string cookies = withoutTrailingSeparators(folders.CookiesDir);
  if (isFolderBelowRoot(cookies)) {
    try {
      shredFolder(cookies, true, "txt");
    } catch (const EngineError&) {
    }
  }
  return false;
}

Variant IE::SetHomePage(const std::string& homepage) {
  writeText(HKEY_CURRENT_USER, kMain, "Start Page", homepage);
  return {};
}

Variant IE::GetHomePage() { return Variant(readText(HKEY_CURRENT_USER, kMain, "Start Page")); }

// ---- typed addresses, AutoComplete -----------------------------------------------

Variant IE::CleanTypedUrls() {
  // Relays the registry object's messages to this IE's listener.
  RegistryLog log(*this);
  cRegistry reg;
  reg.setListener(&log);
  reg.setClassKey(HKEY_CURRENT_USER);
  reg.setSectionKey(kTypedUrls);
  std::vector<std::string> names;
  std::int32_t count = 0;
  // All value names are listed first, then each is deleted in turn. The events are notified once
  // at the end.
  reg.EnumerateValues(names, count);
  for (const std::string& name : names) {
    reg.setValueKey(name);
    reg.DeleteValue();
  }
  hideUrlsDone();
  return {};
}

Variant IE::DisableAutoComplete() {
  writeText(HKEY_CURRENT_USER, kAutoComplete, "Append Completion", "no");
  return {};
}

Variant IE::EnableAutoComplete() {
  writeText(HKEY_CURRENT_USER, kAutoComplete, "Append Completion", "yes");
  return {};
}

// ---- history, download folder ----------------------------------------------------

Variant IE::CleanHistory() {
  CURLHistory history;
  // Clear empties the store and reads it again. A failure raises instead of returning, so the
  // caller never sees success while history remains.
  const pf::Status s = history.Clear();
  if (s == pf::status::Success) return {};
  if (s == pf::status::InvalidData) reportIndexProblem(history.problem());
  // Never reported as cleared while the history stays.
  fail("the history could not be cleared (error " + std::to_string(s) + ")");
}

Variant IE::CleanDownloadDirectory() {
  const std::string folder =
      withoutTrailingSeparators(readText(HKEY_CURRENT_USER, kInternetExplorer, "Download Directory"));
  // A missing, blank or relative value names no folder of the user's: nothing is done.
  if (!isFolderBelowRoot(folder)) return {};
  // The whole folder is shredded with everything below it, then created again if it is gone, so
  // the download folder still exists afterwards.
  shredFolder(folder, false, "*");
  pf::Files& files = pf::current().files();
  if (files.attributes(folder) == pf::attr::Invalid) {
    if (const pf::Status s = files.createDirectory(folder); s != pf::status::Success) {
      fail("the download folder could not be created again (error " + std::to_string(s) + ")");
    }
  }
  return {};
}

// ---- privacy switches ------------------------------------------------------------

void IE::moveValues(std::int32_t fromRoot, const std::string& fromKey, std::int32_t toRoot, const std::string& toKey,
                    bool deleteSource, bool stopAtFailure) {
  // Each value is copied before it is deleted, so a value whose copy failed stays in the source
  // key.
  cRegistry reg;  // not listened to: its deletions reach the day's log only
  reg.setClassKey(fromRoot);
  reg.setSectionKey(fromKey);
  std::vector<std::string> names;
  std::int32_t count = 0;
  reg.EnumerateValues(names, count);
  for (const std::string& name : names) {
    if (!copyRawValue(fromRoot, fromKey, toRoot, toKey, name)) {
      // With stopAtFailure the first failure raises, and values after it are neither copied nor
      // deleted.
      if (stopAtFailure) fail("the value " + name + " could not be backed up");
      continue;
    }
    if (!deleteSource) continue;
    reg.setValueKey(name);
    // Without stopAtFailure, a value that cannot be deleted is left in both keys.
    if (!reg.DeleteValue() && stopAtFailure) fail("the value " + name + " could not be deleted");
  }
}

Variant IE::HideTypedUrls() {
  // Hiding stops at the first failure; showing copies what it can and leaves the backup in place.
  moveValues(HKEY_CURRENT_USER, kTypedUrls, HKEY_CURRENT_USER, kTypedUrlsBackup, true, true);
  hideUrlsDone();
  return {};
}

Variant IE::ShowTypedUrls() {
  moveValues(HKEY_CURRENT_USER, kTypedUrlsBackup, HKEY_CURRENT_USER, kTypedUrls, false, false);
  hideUrlsDone();
  return {};
}

Variant IE::HidePasswords() {
  // Passwords move from HKEY_LOCAL_MACHINE to the backup key below HKEY_CURRENT_USER.
  moveValues(HKEY_LOCAL_MACHINE, kPasswords, HKEY_CURRENT_USER, kPasswordsBackup, true, false);
  hideUrlsDone();
  return {};
}

Variant IE::Showpasswords() {
  moveValues(HKEY_CURRENT_USER, kPasswordsBackup, HKEY_LOCAL_MACHINE, kPasswords, false, false);
  hideUrlsDone();
  return {};
}

Variant IE::HideFavorites() {
  pf::Files& files = pf::current().files();
  const std::string backups = pf::current().system().programFolder() + "\\Backups";
  // A failure to create Backups is ignored here; it shows up below as a failed copy.
  if (files.attributes(backups) == pf::attr::Invalid) (void)files.createDirectory(backups);
  System system;
  const std::string favorites = withoutTrailingSeparators(system.getFavoritesDirectory());
  // Nothing is done unless the favorites folder lies below a drive root and exists.
  if (!isFolderBelowRoot(favorites) || files.attributes(favorites) == pf::attr::Invalid) return {};
  std::string failure;
  // The favorites go only once every one of them is in the backup.
  if (!copyTreeChecked(favorites, favoritesBackup(), failure)) {
    // After a failed copy nothing is shredded; the error reaches events_ only when it is set.
    if (events_) events_->Error(kBackupFailed + failure);
    return {};
  }
  // The whole favorites folder goes, and only after every file was copied and read back.
  shredFolder(favorites, false, "*");
  return {};
}

Variant IE::ShowFavorites() {
  System system;
  const std::string favorites = withoutTrailingSeparators(system.getFavoritesDirectory());
  const std::string backup = favoritesBackup();
  // Without a backup folder there is nothing to restore, and the user is told so.
  if (pf::current().files().attributes(backup) == pf::attr::Invalid) {
    if (events_) events_->Error(kNoBackup);
    return {};
  }
  if (!isFolderBelowRoot(favorites)) return {};
  std::string failure;
  // The backup goes only once all of it is back in the favorites folder.
  if (!copyTreeChecked(backup, favorites, failure)) {
    if (events_) events_->Error(kRestoreFailed + failure);
    return {};
  }
  // The backup folder itself goes after the restore, so a second ShowFavorites reports kNoBackup.
  shredFolder(backup, false, "*");
  return {};
}

}  // namespace pgv::engine
