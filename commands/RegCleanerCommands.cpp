// The registry cleaner commands of the main window.

#include "commands/RegCleanerCommands.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/api/EngineError.h"
#include "engine/services/TextHelpers.h"
#include "engine/services/cRegistry.h"
#include "shell/MainWindow.h"
#include "shell/MessageBox.h"
#include "shell/Program.h"
#include "shell/Texts.h"

namespace pgv::shell {
namespace {

// The backup records are the value names under this key in HKEY_CURRENT_USER.
constexpr const char* kBackupKey = "Software\\vuzaz2\\Backups\\Reg";
// Shown when a scan finds nothing. CleanReg recognises it by the upper-cased "NO ERRORS" and does
// nothing.
constexpr const char* kNoErrors = "...No Errors...";

// Removes every occurrence of item from list.
void removeAll(std::string& list, const std::string& item) {
  // An empty item would match at every position, erase nothing and never end the loop.
  if (item.empty()) return;
  // The search resumes where the erased text started. For example, "|a|b|a" without "|a" becomes
  // "|b".
  for (auto at = list.find(item); at != std::string::npos; at = list.find(item, at)) list.erase(at, item.size());
}

// The non-empty parts of a "|"-list, joined again.
std::vector<std::string> nonEmptyItems(const std::string& list) {
  std::vector<std::string> items = engine::splitText(list, '|');
  // Empty pieces are dropped, so "|x||y" gives "x" and "y".
  items.erase(std::remove(items.begin(), items.end(), std::string()), items.end());
  return items;
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  // The items are joined with "|" between them and none at the ends: {"x","y"} gives "x|y".
  for (const std::string& item : items) out += (out.empty() ? "" : "|") + item;
  return out;
}

}  // namespace

void RegCleanerCommands::set(const std::string& name, const std::string& value) {
  program_.main->skin().SetVariable(name, value);
}

void RegCleanerCommands::showError(const char* messageKey, const std::string& description) {
  Texts& texts = *program_.texts;
  // The text is the looked-up message followed by the engine's description, under the title text
  // "msg30".
  program_.msgbox->ShowMsg(texts(messageKey) + " " + description, texts("msg30"), 0, 1);
}

// Each finding is shown as a one-item list while the scan runs; Completed later replaces it with
// the whole list.
void RegCleanerCommands::FoundError(const std::string& path) {
  set("_root.NumberOfRegItems", "1");
  set("_root.NamesOfRegItems", path);
  set("_root.ShowRegItems", "true");
}

void RegCleanerCommands::Completed(const std::string& result) {
  // The raw result, bars included, is kept for CleanReg; only the display uses the stripped form.
  currentList_ = result;
  const std::string list = engine::StripBars(result);
  if (list.empty()) {
    set("_root.NumberOfRegItems", "0");
    set("_root.NamesOfRegItems", kNoErrors);
  } else {
    set("_root.NumberOfRegItems", std::to_string(std::count(list.begin(), list.end(), '|') + 1));
    set("_root.NamesOfRegItems", list);
  }
  set("_root.ShowRegItems", "true");
}

Flow RegCleanerCommands::ScanReg() {
  try {
    auto cleaner = program_.engine.create<pgv::Reg_Cleaner>();
    // The listener is this object, so FoundError and Completed run inside ScanRegistry. A scan
    // that throws keeps whatever FoundError already showed.
    cleaner->setListener(this);
    cleaner->ScanRegistry();
  } catch (const EngineError& e) {
    showError("msgRegScanFailed", e.description());
  }
  return Flow::StopEarly;  // a scan never reveals the log view
}

Flow RegCleanerCommands::Rescan() {
  // ScanReg's StopEarly is ignored so that the dispatcher's closing step still runs.
  ScanReg();
  return Flow::Continue;
}

Flow RegCleanerCommands::CleanReg(const std::string& list) {
  // The list is upper-cased first, so the "...No Errors..." line is caught whatever its case.
  if (list.empty() || engine::upperText(list).find("NO ERRORS") != std::string::npos) return Flow::StopEarly;
  Texts& texts = *program_.texts;
  program_.msgbox->ShowMsg(texts("msg10"), texts("msg30"), 3, 2);
  // The answer is looked up by the same title key the box was shown with.
  if (!program_.msgbox->answer("msg30")) return Flow::StopEarly;

  program_.main->setBusy(true);
  std::string failures;
  try {
    auto cleaner = program_.engine.create<pgv::Reg_Cleaner>();
    // One call per item, so that each backup record holds exactly one finding. An item
    // whose backup could not be written was not deleted and stays in the list.
    for (const std::string& item : engine::splitText(list, '|')) {
      try {
        cleaner->CleanRegistry(item);
        // An item leaves currentList_ only after its clean succeeded, so failed items stay listed.
        removeAll(currentList_, item);
      } catch (const EngineError& e) {
        // Descriptions of failed items are joined with spaces into one message.
        failures += (failures.empty() ? "" : " ") + e.description();
      }
    }
  } catch (const EngineError& e) {
    // If the cleaner cannot be created, nothing was cleaned and this one description replaces the
    // list of failures.
    failures = e.description();
  }
  // The display is rebuilt from currentList_, not from list, so findings that were not ticked stay
  // shown.
  const std::vector<std::string> remaining = nonEmptyItems(currentList_);
  set("_root.NumberOfRegItems", std::to_string(remaining.size()));
  set("_root.NamesOfRegItems", joined(remaining));
  sendRestoreList();
  set("_root.ShowRegItems", "true");
  // The busy pointer is cleared before any error box appears.
  program_.main->setBusy(false);
  if (!failures.empty()) showError("msgRegBackupFailed", failures);
  return Flow::Continue;
}

Flow RegCleanerCommands::RestoreReg(const std::string& list) {
  std::string failure;
  try {
    auto cleaner = program_.engine.create<pgv::Reg_Cleaner>();
    cleaner->RestoreReg(list);
  } catch (const EngineError& e) {
    failure = e.description();
  }
  // The restore list is sent even after a failure, because part of the restore may already have
  // run.
  sendRestoreList();
  if (!failure.empty()) showError("msgRegRestoreFailed", failure);
  return Flow::Continue;
}

void RegCleanerCommands::sendRestoreList() {
  std::vector<std::string> names;
  std::int32_t count = 0;
  engine::cRegistry reg;
  reg.setClassKey(engine::HKEY_CURRENT_USER);
  reg.setSectionKey(kBackupKey);
  // names receives the value names under the backup key.
  reg.EnumerateValues(names, count);
  std::string list;
  for (const std::string& name : names) list += "|" + name;
  // Doubled bars left by empty names collapse. The search resumes at the same spot, so "|||"
  // becomes "|".
  for (auto at = list.find("||"); at != std::string::npos; at = list.find("||", at)) list.replace(at, 2, "|");
  list = engine::StripBars(list);
  set("_root.NumberOfRegItems_Restore", list.empty() ? "0" : std::to_string(engine::splitText(list, '|').size()));
  set("_root.NamesOfRegItems_Restore", list);
  set("_root.ShowRegItems_restore", "1");
}

}  // namespace pgv::shell
