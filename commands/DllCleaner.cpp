// The DLL cleaner's commands.

#include "commands/DllCleaner.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/api/System.h"
#include "engine/services/ModuleHelpers.h"
#include "shell/MainWindow.h"
#include "shell/MessageBox.h"
#include "shell/Program.h"
#include "shell/Texts.h"

namespace pgv::shell {
namespace {

// Keeps empty pieces: "a||b" gives "a", "", "b", and "" gives one empty item. Callers that must
// not see these use items().
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> items;
  std::string::size_type start = 0;
  for (;;) {
    const auto cut = text.find(separator, start);
    items.push_back(text.substr(start, cut - start));
    if (cut == std::string::npos) return items;
    start = cut + 1;
  }
}

// The items of a bar list without its empty items (an empty list has none).
std::vector<std::string> items(const std::string& list) {
  std::vector<std::string> result;
  // "|a|b" gives "a" and "b": the leading bar of the found and orphan lists leaves nothing behind.
  for (std::string& item : split(list, '|')) {
    if (!item.empty()) result.push_back(std::move(item));
  }
  return result;
}

std::string join(const std::vector<std::string>& parts) {
  std::string text;
  // {"a", "b"} gives "a|b", the form the skin's name lists take.
  for (const std::string& part : parts) text += (text.empty() ? "" : "|") + part;
  return text;
}

std::string upperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The width of a text in the main window's font (8-point MS Sans Serif), in pixels:
// its average character is 6 pixels wide.
int textWidth(const std::string& text) { return static_cast<int>(text.size()) * 6; }

}  // namespace

// The backups share the program's platform and message box.
DllCleaner::DllCleaner(Program& program) : program_(program), backups_(program) {}

// Every result reaches the page only through these skin variables.
void DllCleaner::set(const std::string& name, const std::string& value) {
  program_.main->skin().SetVariable(name, value);
}

Flow DllCleaner::SetDrive(const std::string& drive) {
  // Kept as given; Scan checks it.
  scanDrive_ = drive;
  return Flow::Continue;
}

Flow DllCleaner::SetBackup(const std::string& flag) {
  // Any flag other than "true" turns backups off for later removals.
  program_.state.DllBackup = flag == "true";
  return Flow::Continue;
}

Flow DllCleaner::Scan() {
  if (scanning_) return Flow::Continue;
  Texts& texts = *program_.texts;
  MessageBox& box = *program_.msgbox;
  if (scanDrive_.empty()) {
    box.ShowMsg(texts("msg9"), texts("msg31"), 0, 1);
    return Flow::StopEarly;
  }
  // Set before the skin is disabled and before any pump. Commands that arrive during the pumps
  // then return at once; every exit after this point must call release.
  scanning_ = true;
  set("_root.MakeTheGUIDisable", "true");
  auto release = [&] {
    set("_root.MakeTheGUIDisable", "false");
    scanning_ = false;
  };
  // The drive that maps to the host's root is not listed, and never searched.
  const std::string root = upperCase(scanDrive_.substr(0, 2)) + "\\";
  const auto drives = program_.platform.files().logicalDrives();
  if (std::none_of(drives.begin(), drives.end(), [&](const std::string& d) { return upperCase(d) == root; })) {
    box.ShowMsg(texts("msgDllDriveRefused"), texts("msg31"), 0, 1);
    release();
    return Flow::StopEarly;
  }
  std::string windows;
  try {
    // On failure the directory stays "". Its first two characters are then "", which never equals
    // the drive's, so the check for another Windows runs.
    windows = program_.engine.create<pgv::System>()->getWDirectory();
  } catch (const std::exception&) {
  }
  // Another Windows installation matters only on another drive than this Windows's.
  if (upperCase(scanDrive_.substr(0, 2)) != upperCase(windows.substr(0, 2))) {
    // A separate walk of the whole drive, with its own folder count and no yield. It stops at the
    // first kernel32.dll.
    DllScan check(
        program_.platform,
        [&](std::uint64_t n) {
          set("_root.DllFoldersScanned", std::to_string(n));
          program_.host.pump();
        },
        nullptr);
    if (check.holdsWindows(scanDrive_)) {
      // Asks whether to go on; a negative answer releases the skin and ends the scan.
      box.ShowMsg(texts("msg11"), texts("msg32"), 3, 2);
      if (!box.answer("msg32")) {
        release();
        return Flow::StopEarly;
      }
    }
  }
  program_.main->setBusy(true);
  try {
    // An exception leaves whatever runScan had already set in the skin.
    runScan();
  } catch (const std::exception&) {
    // What was found so far stays; the skin is released below either way.
  }
  release();
  program_.main->setBusy(false);
  // Shown even when the scan threw.
  box.showCompletion();
  return Flow::Continue;
}

void DllCleaner::runScan() {
  // The lists are cleared before the long walk, so the page shows no stale items while it runs.
  orphans_.clear();
  candidates_.clear();
  set("_root.NumberOfDllItems", "0");
  set("_root.NamesOfDllItems", "");
  set("_root.ShowDllItems", "1");
  std::string windows;
  try {
    windows = program_.engine.create<pgv::System>()->getWDirectory();
  } catch (const std::exception&) {
  }
  DllScan scan(
      program_.platform,
      [&](std::uint64_t folders) {
        set("_root.DllFoldersScanned", std::to_string(folders));
        program_.host.pump();
      },
      [&] { program_.host.pump(); });
  // The raw list is kept with a "|" before each path; items() then drops any empty piece.
  found_ = scan.collectCandidates(scanDrive_.substr(0, 2));
  candidates_ = scan.judge(items(engine::StripBars(found_)), windows);
  const std::vector<std::string> orphans = DllScan::orphans(candidates_);
  // Stored in the same "|"-prefixed form that Remove filters.
  for (const std::string& path : orphans) orphans_ += "|" + path;
  sendOrphans(orphans);
  int widest = 0;
  for (const std::string& path : orphans) widest = std::max(widest, textWidth(path));
  set("_root.MaxScroll", std::to_string(static_cast<int>(std::lround(widest / 100.0))));
}

void DllCleaner::sendOrphans(const std::vector<std::string>& list) {
  // Each new item's check flag is cleared before the count and names are sent.
  for (std::size_t i = 0; i < list.size(); ++i) set("_root.valueOfDLLItems" + std::to_string(i), "false");
  set("_root.NumberOfDllItems", std::to_string(list.size()));
  set("_root.NamesOfDllItems", join(list));
  set("_root.ShowDllItems", "1");
}

Flow DllCleaner::Remove(const std::string& list) {
  // An empty list is refused, even during a scan.
  if (list.empty()) return Flow::StopEarly;
  if (scanning_) return Flow::Continue;
  Texts& texts = *program_.texts;
  program_.msgbox->ShowMsg(texts("msg12"), texts("msg33"), 3, 2);
  if (!program_.msgbox->answer("msg33")) return Flow::StopEarly;
  program_.main->setBusy(true);
  set("_root.RemoveDllsNow", "true");
  // Empty pieces may reach remove, which skips them.
  const std::vector<std::string> removed = backups_.remove(split(engine::StripBars(list), '|'), program_.state.DllBackup);
  // Only what was removed leaves the list, each as a whole item.
  std::vector<std::string> remaining;
  for (std::string& item : items(orphans_)) {
    // Matching is by exact string. A path whose text differs from the returned one stays listed.
    if (std::find(removed.begin(), removed.end(), item) == removed.end()) remaining.push_back(std::move(item));
  }
  orphans_.clear();
  for (const std::string& path : remaining) orphans_ += "|" + path;
  set("_root.NumberOfDllItems", "0");
  set("_root.RemoveDllList", "1");
  set("_root.NumberOfDllItems", std::to_string(remaining.size()));
  set("_root.NamesOfDllItems", join(remaining));
  set("_root.ShowDllItems", "1");
  // Removal with backups adds files to the backup folder, so the restore list is sent again.
  SendRestoreList();
  program_.main->setBusy(false);
  return Flow::Continue;
}

Flow DllCleaner::Restore(const std::string& list) {
  if (scanning_) return Flow::Continue;
  // Completion is shown only when every name was handled. The list is refreshed either way, since
  // earlier names may already have been restored.
  if (backups_.restore(split(engine::StripBars(list), '|'))) program_.msgbox->showCompletion();
  SendRestoreList();
  return Flow::Continue;
}

Flow DllCleaner::SendRestoreList() {
  set("_root.NumberOfRestoreItems", "0");
  set("_root.ShowRestoreItems", "1");
  const std::vector<std::string> names = backups_.restoreList();
  set("_root.NumberOfRestoreItems", std::to_string(names.size()));
  set("_root.NamesOfRestoreItems", join(names));
  set("_root.ShowRestoreItems", "1");
  return Flow::Continue;
}

}  // namespace pgv::shell
