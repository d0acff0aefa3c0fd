#pragma once
// The main window's side of the shredder: the long-lived Shredder `sh`, the pending lists
// of files and folders the user added, the drive choice for the drive shred, the
// confirmations, delete-by-type and the drive list the skin shows.
//
// sh yields to the skin host's pending-input processing, so ID_FS_CANCELSHREDDER sent
// while a shred runs is dispatched nested inside it and stops it at its next check.

#include <memory>
#include <string>
#include <vector>

#include "commands/ShredderChecks.h"

#include "engine/api/Shredder.h"
#include "shell/Dispatcher.h"

namespace pgv::shell {

class Program;

class ShredderCommands : public ShredderListener {
 public:
  // Creates sh. When the engine library cannot create it the commands do nothing.
  explicit ShredderCommands(Program& program);
  ~ShredderCommands() override;

  Flow AddFileToShred();
  Flow AddFoldersToShred();
  Flow DropPendingFile(const std::string& item);
  Flow DropPendingFolder(const std::string& item);
  Flow ShredFiles(const std::string& list);
  Flow ShredFolders(const std::string& list);
  Flow CancelShredder();
  Flow SetFreeSpaceOnly(const std::string& flag);
  Flow SetDrive(const std::string& drive);
  Flow ShredDrive();
  Flow DeleteByType(const std::string& fields);

  // The removable and fixed drives, as the main window sends them when it loads.
  void sendDriveList();

  // sh's ShowLog: pending input first, then the live log view.
  void ShowLog(const std::string& Msg) override;

  // The long-lived Shredder sh; null when the engine library could not create it.
  pgv::Shredder* sh() { return sh_.get(); }

  const std::string& pendingFiles() const { return pendingFiles_; }
  const std::string& pendingFolders() const { return pendingFolders_; }

 private:
  // Confirms with a yes/no box; true on yes.
  bool confirm(const char* messageKey, const char* titleKey, int icon);
  void showProgress(const char* titleKey);
  // Shows why the chosen drive cannot be shredded; false when it can.
  bool refuseDrive();
  // Names the chosen paths that were not there, in a box; nothing when all were.
  void reportNotFound(const std::vector<std::string>& missing, PathKind kind);
  void reportStopped();
  // True for a usable path; otherwise the user is told why it is refused.
  bool refuseUnusable(const std::string& path);
  void set(const std::string& name, const std::string& value);
  // A Shredder that yields to the host and shows the busy pointer.
  std::unique_ptr<pgv::Shredder> createShredder();

  Program& program_;
  std::unique_ptr<pgv::Shredder> sh_;
  std::string pendingFiles_;    // each added file preceded by one blank
  std::string pendingFolders_;  // the same for folders
  std::string shDrive_;
  bool shFlag_ = false;  // true: the drive shred wipes only the free space
  bool stopRequested_ = false;  // the user pressed stop since the drive shred began
  bool showsStopped_ = false;   // the skin shows a stopped drive shred
};

}  // namespace pgv::shell
