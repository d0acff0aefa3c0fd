// The registry scanner and cleaner: four scans, the clean with its backup record, and
// the restore of backup records.

#include "engine/regcleaner/Reg_Cleaner.h"

#include <algorithm>

#include "engine/api/EngineError.h"
#include "engine/regcleaner/FindingItem.h"
#include "engine/regcleaner/RegBackupStore.h"
#include "engine/regcleaner/RegistryExport.h"
#include "engine/services/SkipFailure.h"
#include "engine/services/TextHelpers.h"
#include "platform/Codepage.h"
#include "platform/Platform.h"

namespace pgv::engine {
namespace {

namespace pf = pgv::platform;

// The source that every EngineError raised in this file names.
constexpr const char* kSource = "PGVX.Reg_Cleaner";
constexpr const char* kAppPaths = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths";
constexpr const char* kSharedDlls = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDlls";
constexpr const char* kUninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr const char* kOpenSaveMru = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSaveMRU\\*";

std::string withoutQuotes(std::string text) {
  // Every double quote goes, not only a surrounding pair: "C:\a b\x.exe" in quotes becomes C:\a
  // b\x.exe.
  text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
  return text;
}

// An item that cannot travel in a "|"-list, or whose value name would be cut at its
// ";;", would make a clean act on another entry than the one shown: never listed.
bool travelsSafely(const std::string& item, const std::string& valueName = {}) {
  // The '|' check covers what the caller passes as item; the scans of key findings pass only the
  // subkey name, and only value scans pass a name for the ";;" check.
  return item.find('|') == std::string::npos && valueName.find(";;") == std::string::npos;
}

}  // namespace

// Registers this object as reg_'s log listener so reg_'s notices reach ShowLog; the destructor
// unregisters it.
Reg_Cleaner::Reg_Cleaner() { reg_.setListener(this); }

Reg_Cleaner::~Reg_Cleaner() { reg_.setListener(nullptr); }

void Reg_Cleaner::ShowLog(const std::string& Msg) {
  // Without a listener the notice is dropped.
  if (listener_) listener_->ShowLog(Msg);
}

bool Reg_Cleaner::isMissing(const std::string& path) {
  // The file search is made on first use and kept until the next scan resets it.
  if (!search_) search_ = pf::openFileSearch(pf::current().files());
  const pf::Status s = search_->findOrdinaryFile(withoutQuotes(path));
  if (s == pf::status::Success) return false;
  if (s == pf::status::FileNotFound) return true;
  // ScanAppPaths and ScanSharedDlls call isMissing outside skipFailure, so there an exception from
  // here ends the scan.
  if (s == pf::status::NotReady) throw EngineError(71, kSource, "Disk not ready");
  throw EngineError(75, kSource, "Path/File access error");
}

void Reg_Cleaner::found(const std::string& live, const std::string& item) {
  if (listener_) listener_->FoundError(live);
  // The listener gets the live form and the scan list gets the list form; each finding adds "|"
  // and its item, so two findings make "|A|B".
  scanList_ += "|" + item;
}

std::vector<std::string> Reg_Cleaner::subKeysOf(std::int32_t root, const std::string& key) {
  std::vector<std::string> names;
  // The count reg_ reports is not used; only the names are returned.
  std::int32_t count = 0;
  // reg_ keeps the class and section key as state, so each helper sets both before acting.
  reg_.setClassKey(root);
  reg_.setSectionKey(key);
  reg_.EnumerateSections(names, count);
  return names;
}

std::vector<std::string> Reg_Cleaner::valuesOf(std::int32_t root, const std::string& key) {
  std::vector<std::string> names;
  std::int32_t count = 0;
  reg_.setClassKey(root);
  reg_.setSectionKey(key);
  reg_.EnumerateValues(names, count);
  return names;
}

Variant Reg_Cleaner::valueOf(std::int32_t root, const std::string& key, const std::string& name) {
  // Read as REG_SZ, with an empty text as the default.
  return reg_.ValueEx(root, key, name, REG_SZ, Variant(std::string()));
}

// ---- scans ----

Variant Reg_Cleaner::ScanAppPaths() {
  // A new scan starts with a fresh file search.
  search_.reset();
  const std::string where = std::string("HKEY_LOCAL_MACHINE\\") + kAppPaths + "\\";
  for (const std::string& sub : subKeysOf(HKEY_LOCAL_MACHINE, kAppPaths)) {
    // The empty name reads each subkey's default value; a subkey without one is never listed.
    const std::string p = withoutQuotes(valueOf(HKEY_LOCAL_MACHINE, std::string(kAppPaths) + "\\" + sub, "").toText());
    if (p.empty() || !isMissing(p)) continue;
    if (travelsSafely(sub)) found(where + sub, where + sub);
  }
  return {};
}

Variant Reg_Cleaner::ScanSharedDlls() {
  search_.reset();
  const std::string where = std::string("HKEY_LOCAL_MACHINE\\") + kSharedDlls;
  for (const std::string& name : valuesOf(HKEY_LOCAL_MACHINE, kSharedDlls)) {
    // The path tested is each SharedDlls value name; its data only goes into the item text.
    if (!isMissing(name)) continue;
    const std::string data = valueOf(HKEY_LOCAL_MACHINE, kSharedDlls, name).toText();
    const std::string item = valueItem(where, name, data, false);
    // The item is built in both forms; only the list form and the name are checked before both are
    // reported.
    if (travelsSafely(item, name)) found(valueItem(where, name, data, true), item);
  }
  return {};
}

Variant Reg_Cleaner::ScanSoftwareRemoval() {
  search_.reset();
  const std::string where = std::string("HKEY_LOCAL_MACHINE\\") + kUninstall + "\\";
  std::vector<std::string> subKeys;
  // The listing and each subkey's test run inside separate skipFailure calls.
  skipFailure([&] { subKeys = subKeysOf(HKEY_LOCAL_MACHINE, kUninstall); });
  for (const std::string& sub : subKeys) {
    skipFailure([&] {
      std::string p = withoutQuotes(valueOf(HKEY_LOCAL_MACHINE, std::string(kUninstall) + "\\" + sub,
                                            "UninstallString").toText());
      // Command-line switches are cut off; an argument without "/" stays with the path.
      if (const auto slash = p.find('/'); slash != std::string::npos) p = trimBlanks(p.substr(0, slash));
      if (pf::equalsNoCase(sub, "InstallShield Uninstall Information") || sub.find('{') != std::string::npos) return;
      bool finding = true;  // a file test that fails lets the finding through
      // An empty uninstall string counts as a finding without any file test.
      skipFailure([&] { finding = p.empty() || isMissing(p); });
      if (finding && travelsSafely(sub)) found(where + sub, where + sub);
    });
  }
  return {};
}

Variant Reg_Cleaner::ScanCommonDialogHistory() {
  search_.reset();
  const std::string where = std::string("HKEY_CURRENT_USER\\") + kOpenSaveMru;
  std::vector<std::string> names;
  skipFailure([&] { names = valuesOf(HKEY_CURRENT_USER, kOpenSaveMru); });
  for (const std::string& name : names) {
    skipFailure([&] {
      // The MRUList value is skipped; every other value's data is tested as a path.
      if (pf::equalsNoCase(name, "MRUList")) return;
      const std::string data = valueOf(HKEY_CURRENT_USER, kOpenSaveMru, name).toText();
      bool finding = true;
      // finding stays true when the file test throws.
      skipFailure([&] { finding = isMissing(data); });
      const std::string item = valueItem(where, name, data, false);
      if (finding && travelsSafely(item, name)) found(valueItem(where, name, data, true), item);
    });
  }
  return {};
}

Variant Reg_Cleaner::ScanRegistry() {
  // The four scans run in this order, and Completed then receives scanList_ as it stands after
  // them.
  ScanSharedDlls();
  ScanSoftwareRemoval();
  ScanAppPaths();
  ScanCommonDialogHistory();
  if (listener_) listener_->Completed(scanList_);
  return {};
}

// ---- clean and restore ----

Variant Reg_Cleaner::CleanRegistry(const std::string& path) {
  // An empty argument does nothing; parts that do not parse are skipped without a report.
  if (path.empty()) return {};
  std::vector<FindingItem> items;
  for (const std::string& part : splitText(path, '|')) {
    if (auto item = FindingItem::parse(part)) items.push_back(std::move(*item));
  }
  // The record holds everything the deletions remove, and is written before any of them:
  // when it cannot be, nothing is deleted.
  pf::Registry& registry = pf::current().registry();
  // The export gathers the text of every item before any record is written or anything is deleted.
  RegistryExport backup(registry);
  for (const FindingItem& item : items) {
    std::string error;
    // add returns true for an entry that is already gone, so only a read failure or a line break
    // aborts the clean, before any deletion.
    if (!backup.add(item, error)) {
      throw EngineError(kRegistryError, kSource, "The backup of '" + path + "' cannot be written: " + error);
    }
  }
  // The record is named by the full argument, the text RestoreReg later receives as a record name;
  // write throws on failure, which again stops before any deletion.
  RegBackupStore(registry).write(path, backup.text(), kSource);
  for (const FindingItem& item : items) deleteItem(item);
  return {};
}

void Reg_Cleaner::deleteItem(const FindingItem& item) {
  reg_.setClassKey(item.root);
  reg_.setSectionKey(item.keyPath);
  if (!item.isValue) {
    reg_.DeleteKey();  // the registry refuses a key that still has subkeys
    return;
  }
  reg_.setValueKey(item.valueName);
  reg_.DeleteValue();
}

Variant Reg_Cleaner::RestoreReg(const std::string& R) {
  // The argument is split at "|" after StripBars; empty names from doubled bars are skipped.
  for (const std::string& name : splitText(StripBars(R), '|')) {
    if (name.empty()) continue;
    // The record is deleted only after its restore returns, so a restore that throws leaves the
    // record in place.
    restoreItem(name);
    reg_.setClassKey(HKEY_CURRENT_USER);
    reg_.setSectionKey(kRegBackupKey);
    reg_.setValueKey(name);
    reg_.DeleteValue();
  }
  return {};
}

void Reg_Cleaner::restoreItem(const std::string& name) {
  pf::Registry& registry = pf::current().registry();
  const std::optional<std::string> data = RegBackupStore(registry).read(name);
  // A record in export form is replayed whole; a missing record, or one in another form, falls
  // back to rebuilding the entry from its name alone.
  if (data && RegistryExport::isExport(*data)) {
    RegistryExport::apply(registry, *data, kSource);
    return;
  }
  // A name that does not parse restores nothing, but RestoreReg still deletes its record.
  if (auto item = FindingItem::parse(name)) restoreOldForm(*item);
}

// A record of an older version knows only the item's text: a key comes back empty, a
// value as a string made from the DATA part of its name.
void Reg_Cleaner::restoreOldForm(const FindingItem& item) {
  reg_.setClassKey(item.root);
  if (!item.isValue) {
    reg_.setSectionKey(item.keyPath);
    reg_.CreateKey();
    return;
  }
  std::string rest = item.rest;
  const std::string nameAndSeparator = item.valueName + ";;";
  // Example: rest "a.dll;;Value`=1" with the name "a.dll" loses "a.dll;;" and leaves "Value`=1",
  // so data becomes "1"; every occurrence of the name plus ";;" is removed.
  for (auto at = rest.find(nameAndSeparator); at != std::string::npos; at = rest.find(nameAndSeparator, at)) {
    rest.erase(at, nameAndSeparator.size());
  }
  // Only one trailing backslash is dropped.
  if (!rest.empty() && rest.back() == '\\') rest.pop_back();
  const std::string dataMarker = "Value`=";
  const auto at = rest.find(dataMarker);
  // Without the marker the value is restored as an empty string.
  const std::string data = at == std::string::npos ? std::string() : rest.substr(at + dataMarker.size());
  // key() drops the trailing backslash that keyPath keeps for value items.
  reg_.setSectionKey(item.key());
  reg_.setValueKey(item.valueName);
  reg_.setValueType(REG_SZ);
  reg_.setValue(Variant(data));
}

}  // namespace pgv::engine
