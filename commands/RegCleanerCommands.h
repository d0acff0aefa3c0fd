#pragma once
// The main window's side of the registry cleaner: the scan and its findings list, the
// clean of the ticked findings after a confirmation, and the restore view's list of
// backup records with the restore.
//
// The current findings list lives from the end of one scan to the end of the next and
// shrinks with every clean. Each command creates its own Reg_Cleaner and drops it. The
// command table shows the busy pointer around the scans and the restore.

#include <string>

#include "engine/api/Reg_Cleaner.h"
#include "shell/Dispatcher.h"

namespace pgv::shell {

class Program;

class RegCleanerCommands : public Reg_CleanerListener {
 public:
  explicit RegCleanerCommands(Program& program) : program_(program) {}

  // Scans and shows each finding as it comes, then the whole list ("...No Errors..."
  // when there is none). A scan that fails part-way keeps what it showed and tells the
  // user in a message box.
  Flow ScanReg();
  // The same scan from the restore view, followed by the dispatcher's closing step.
  Flow Rescan();
  // Cleans the "|"-list of ticked findings, one backup record per finding, after a
  // yes to the confirmation (the busy pointer shows from then on); nothing for an empty
  // list or the "...No Errors..." line.
  Flow CleanReg(const std::string& list);
  // Restores the ticked backup records; a restore that fails part-way is reported in a
  // message box. The restore list is sent afterwards in any case.
  Flow RestoreReg(const std::string& list);
  // Sends the list of backup records (at start-up and whenever it may have changed).
  void sendRestoreList();

  const std::string& currentList() const { return currentList_; }

  // Reg_CleanerListener
  void FoundError(const std::string& path) override;
  void Completed(const std::string& result) override;

 private:
  void set(const std::string& name, const std::string& value);
  void showError(const char* messageKey, const std::string& description);

  Program& program_;
  std::string currentList_;  // as the last scan delivered it, "|" before each item
};

}  // namespace pgv::shell
