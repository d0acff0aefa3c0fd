// The shredder commands of the main window.

#include "commands/ShredderCommands.h"

#include <charconv>
#include <exception>
#include <optional>
#include <vector>

#include "engine/api/EngineError.h"
#include "engine/api/Misc_Functions.h"
#include "engine/api/System.h"
#include "engine/services/DriveGuard.h"
#include "engine/services/ModuleHelpers.h"
#include "engine/services/SkipFailure.h"
#include "engine/services/TextHelpers.h"
#include "shell/LogView.h"
#include "shell/MainWindow.h"
#include "shell/MessageBox.h"
#include "shell/Program.h"
#include "shell/Texts.h"

namespace pgv::shell {
namespace {

bool isBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// Removes every occurrence of item from list.
void removeAll(std::string& list, const std::string& item) {
  if (item.empty()) return;
  for (auto at = list.find(item); at != std::string::npos; at = list.find(item, at)) list.erase(at, item.size());
}

// A number of kilobytes as the skin sends it; nullopt when the text is none.
std::optional<double> kilobytes(const std::string& text) {
  // Trailing spaces are cut. An all-space text becomes empty, because npos + 1 wraps to 0.
  const std::string trimmed = text.substr(0, text.find_last_not_of(' ') + 1);
  const auto first = trimmed.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  double value = 0;
  const char* begin = trimmed.data() + first;
  const char* end = trimmed.data() + trimmed.size();
  // The whole rest must parse, so "12kb" and "1 2" give nullopt while " 1.5 " gives 1.5.
  const auto [rest, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || rest != end) return std::nullopt;
  return value;
}

using engine::skipFailure;
using engine::splitText;

}  // namespace

ShredderCommands::ShredderCommands(Program& program) : program_(program) {
  // If creation fails, sh_ stays null, and the commands that need it return without doing
  // anything.
  skipFailure([&] {
    sh_ = createShredder();
    sh_->setListener(this);
  });
}

ShredderCommands::~ShredderCommands() {
  // The listener is detached before sh_ is destroyed along with this object.
  if (sh_) sh_->setListener(nullptr);
}

std::unique_ptr<pgv::Shredder> ShredderCommands::createShredder() {
  auto shredder = program_.engine.create<pgv::Shredder>();
  // The yield hook lets the host pump messages during a long shred, which is how CancelShredder
  // can run while a shred is in progress.
  shredder->setYieldHook([this] { program_.host.pump(); });
  shredder->setCursorHook([this](bool busy) { program_.main->setBusy(busy); });
  return shredder;
}

void ShredderCommands::ShowLog(const std::string& Msg) {
  // Messages are pumped before each line, so the log view can repaint while the shred goes on.
  program_.host.pump();
  program_.main->engineLog().ShowLog(Msg);
}

void ShredderCommands::set(const std::string& name, const std::string& value) {
  program_.main->skin().SetVariable(name, value);
}

bool ShredderCommands::confirm(const char* messageKey, const char* titleKey, int icon) {
  Texts& texts = *program_.texts;
  program_.msgbox->ShowMsg(texts(messageKey), texts(titleKey), icon, 2);
  // The answer is looked up by the title key the box was shown with.
  return program_.msgbox->answer(titleKey);
}

void ShredderCommands::showProgress(const char* titleKey) {
  set("_root.resultmsg", "1");
  set("_root.shredMsg", "1");
  set("_root.shredder", program_.texts->lookup("msg39"));
  set("_root.shredTitle", program_.texts->lookup(titleKey));
}

Flow ShredderCommands::AddFileToShred() {
  platform::Shell* shell = program_.platform.shell();
  if (!shell) return Flow::Continue;
  const std::string file = shell->openFileDialog().value_or("");
  // refuseUnusable returns true for a usable path and shows a box otherwise. Duplicates are found
  // by substring search in the space-separated pendingFiles_.
  if (isBlank(file) || !refuseUnusable(file) || pendingFiles_.find(file) != std::string::npos) return Flow::Continue;
  pendingFiles_ += " " + file;
  set("_root.CurrentItem_SFI", file);
  set("_root.DoAdd_SFI", "true");
  return Flow::Continue;
}

Flow ShredderCommands::AddFoldersToShred() {
  auto misc = program_.engine.create<pgv::Misc_Functions>();
  const std::string folder = misc->BrowseForFolder(program_.main->hWnd());
  // A drive root such as C:\ is never added.
  if (isBlank(folder) || !refuseUnusable(folder) || pendingFolders_.find(folder) != std::string::npos ||
      folder.size() <= 3) {
    return Flow::Continue;
  }
  pendingFolders_ += " " + folder;
  set("_root.CurrentItem_SFO", folder);
  set("_root.DoAdd_SFO", "true");
  return Flow::Continue;
}

Flow ShredderCommands::DropPendingFile(const std::string& item) {
  removeAll(pendingFiles_, item);
  return Flow::Continue;
}

Flow ShredderCommands::DropPendingFolder(const std::string& item) {
  removeAll(pendingFolders_, item);
  return Flow::Continue;
}

Flow ShredderCommands::ShredFiles(const std::string& list) {
  if (!sh_) return Flow::Continue;
  sh_->StopShred(false);
  if (!confirm("msg7", "msg27", 0)) return Flow::StopEarly;
  const std::string files = engine::StripBars(list);
  showProgress("msg40");
  // Missing paths are collected before shredding, because afterwards the shredded files are gone
  // too.
  const auto missing = missingPaths(program_.platform.files(), splitText(files, '|'), PathKind::File);
  // Every listed path is passed on, including missing ones; these are reported only after the
  // shred.
  for (const std::string& file : splitText(files, '|')) sh_->FileShred(file);
  set("_root.resultmsg", "0");
  set("_root.shredMsg", "1");
  set("shred_SFI_Now", "1");
  // The pending list empties once the shred is done, whatever its outcome.
  pendingFiles_.clear();
  reportNotFound(missing, PathKind::File);
  return Flow::Continue;
}

Flow ShredderCommands::ShredFolders(const std::string& list) {
  if (!sh_) return Flow::Continue;
  sh_->StopShred(false);
  if (!confirm("msg8", "msg28", 0)) return Flow::StopEarly;
  const std::string folders = engine::StripBars(list);
  showProgress("msg41");
  const auto missing = missingPaths(program_.platform.files(), splitText(folders, '|'), PathKind::Folder);
  for (const std::string& folder : splitText(folders, '|')) sh_->FolderShred(folder, false, "*", true, 0, 0);
  set("_root.resultmsg", "0");
  set("_root.shredMsg", "1");
  set("shred_SFO_Now", "1");
  pendingFolders_.clear();
  reportNotFound(missing, PathKind::Folder);
  return Flow::Continue;
}

Flow ShredderCommands::CancelShredder() {
  if (sh_) sh_->StopShred(true);
  // ShredDrive reads this flag after its shred returns, to tell a stopped shred from a finished
  // one.
  stopRequested_ = true;
  return Flow::Continue;
}

Flow ShredderCommands::SetFreeSpaceOnly(const std::string& flag) {
  // Any text other than "true" or "false" leaves the flag as it was.
  if (flag == "true") shFlag_ = true;
  else if (flag == "false") shFlag_ = false;
  return Flow::Continue;
}

Flow ShredderCommands::SetDrive(const std::string& drive) {
  shDrive_ = drive;
  return Flow::Continue;
}

Flow ShredderCommands::ShredDrive() {
  // With no drive chosen, a box explains this and nothing else happens.
  if (shDrive_.empty()) {
    Texts& texts = *program_.texts;
    program_.msgbox->ShowMsg(texts("msg9"), texts("msg29"), 0, 1);
    return Flow::StopEarly;
  }
  if (!sh_) return Flow::Continue;
  // A refused drive is explained before the confirmation is asked.
  if (refuseDrive()) return Flow::StopEarly;
  sh_->StopShred(false);
  // The flag is reset so that only a cancel during this shred counts as a stop.
  stopRequested_ = false;
  if (!confirm("msg10", "msg29", 3)) return Flow::StopEarly;
  // The stopped state of an earlier drive shred is cleared only when a new one starts.
  if (showsStopped_) {
    showsStopped_ = false;
    set("_root.shredStopped", "0");
  }
  program_.main->setBusy(true);
  // Separate skipFailure blocks let a failing skin update neither stop the shred nor keep the busy
  // pointer on.
  skipFailure([&] {
    showProgress("msg42");
    set("_root.ProgressBarState", "1");
  });
  skipFailure([&] {
    // With shFlag_ set only the free space is wiped; otherwise the whole drive is shredded as a
    // folder.
    if (shFlag_) sh_->ShredFreeSpace(shDrive_);
    else sh_->FolderShred(shDrive_, false, "*", true, 0, 0);
  });
  skipFailure([&] {
    set("_root.ProgressBarState", "0");
    set("_root.resultmsg", "0");
    set("_root.shredMsg", "1");
  });
  program_.main->setBusy(false);
  if (stopRequested_) reportStopped();
  return Flow::Continue;
}

Flow ShredderCommands::DeleteByType(const std::string& fields) {
  const std::vector<std::string> parts = splitText(fields, ',');
  // The command needs at least four fields, and the first two must not be the skin's "undefined".
  if (parts.size() < 4 || parts[0] == "undefined" || parts[1] == "undefined") return Flow::Continue;
  // A size bound that is no number ends the command without doing anything.
  const auto maxKb = kilobytes(parts[2]);
  const auto minKb = kilobytes(parts[3]);
  if (!maxKb || !minKb) return Flow::Continue;
  // The folder and the file type come from skin variables, not from the fields.
  const std::string folder = program_.main->skin().GetVariable("_root.PathValue");
  const std::string type = program_.main->skin().GetVariable("_root.FileTypeValue");
  // Nothing is shredded before the user has seen what will be, nor reported done when
  // the folder is not there.
  Texts& texts = *program_.texts;
  // The folder check comes before the question, so nothing is asked or shredded when the folder is
  // missing.
  if (!missingPaths(program_.platform.files(), {folder}, PathKind::Folder).empty()) {
    program_.msgbox->ShowMsg(notFoundText(texts, {folder}, PathKind::Folder), texts("msgNotFound"), 0, 1);
    return Flow::StopEarly;
  }
  program_.msgbox->ShowMsg(deleteByTypeQuestion(texts, folder, type, *maxKb, *minKb), texts("msgDeleteByType"), 3, 2);
  if (!program_.msgbox->answer("msgDeleteByType")) return Flow::StopEarly;
  skipFailure([&] {
    // This uses a fresh shredder rather than sh_, with the hooks set but no listener.
    auto shredder = createShredder();
    shredder->FolderShred(folder, true, type, false, *maxKb, *minKb);
  });
  return Flow::Continue;
}

bool ShredderCommands::refuseUnusable(const std::string& path) {
  if (isUsablePath(path)) return true;
  if (platform::Shell* shell = program_.platform.shell()) shell->messageBox(program_.texts->lookup("msgBadPath"));
  return false;
}

// A drive that is none of this machine's, or the one that holds Windows or the program,
// is refused with a box that says why, before the question: the shred would do nothing,
// or destroy the running system. Wiping the free space of the system drive is harmless.
bool ShredderCommands::refuseDrive() {
  // shFlag_ matters only for a drive that holds the system: wiping its free space is allowed,
  // shredding it whole is not.
  const engine::DriveRefusal refusal = engine::driveShredRefusal(program_.platform, shDrive_);
  const char* messageKey = nullptr;
  if (refusal == engine::DriveRefusal::NotADrive) messageKey = "msgDriveNotShreddable";
  else if (refusal == engine::DriveRefusal::HoldsTheSystem && !shFlag_) messageKey = "msgDriveHoldsSystem";
  if (!messageKey) return false;
  Texts& texts = *program_.texts;
  program_.msgbox->ShowMsg(texts(messageKey), texts("msg29"), 0, 1);
  return true;
}

void ShredderCommands::reportNotFound(const std::vector<std::string>& missing, PathKind kind) {
  if (missing.empty()) return;
  Texts& texts = *program_.texts;
  program_.msgbox->ShowMsg(notFoundText(texts, missing, kind), texts("msgNotFound"), 0, 1);
}

// A stopped drive shred leaves a line in the live log view and a state the skin shows
// until the next drive shred: the free space is only partly wiped.
void ShredderCommands::reportStopped() {
  program_.logView->tell(program_.texts->lookup("msgShredStopped"));
  // The stopped state stays on until the next drive shred clears it.
  showsStopped_ = true;
  set("_root.shredStopped", "1");
}

void ShredderCommands::sendDriveList() {
  auto system = program_.engine.create<pgv::System>();
  std::string roots = system->Enumerate_Drives();
  const std::string pairOfNuls(2, '\0');
  removeAll(roots, pairOfNuls);
  std::string names;
  int count = 0;
  for (const std::string& root : splitText(roots, '\0')) {
    const std::uint32_t type = program_.platform.files().driveType(root);
    // Only removable and fixed drives are listed.
    if (type != platform::drivetype::Removable && type != platform::drivetype::Fixed) continue;
    // The first drive gets no leading bar, so two drives give "C:\|D:\".
    names += (count++ ? "|" : "") + root;
  }
  set("_root.NumberOfDrives", std::to_string(count));
  set("_root.NamesOfDrives", names);
  set("_root.NumberOfDrives2", std::to_string(count));
  set("_root.NamesOfDrives2", names);
}

}  // namespace pgv::shell
