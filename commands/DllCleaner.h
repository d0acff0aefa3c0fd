#pragma once
// The DLL cleaner of the main program: the drive to search, the scan for stray copies of
// DLLs whose type library is registered for another copy, their removal (with backups
// when the user wants them) and the restore of backed-up DLLs.
//
// The scan lets pending input be processed while it works (a progress count during the
// drive walk, then before each candidate); commands of the DLL cleaner that arrive
// meanwhile are ignored, so that nothing changes the lists under the running scan.

#include <string>
#include <vector>

#include "commands/DllBackups.h"
#include "commands/DllScan.h"
#include "shell/Dispatcher.h"

namespace pgv::shell {

class Program;

class DllCleaner {
 public:
  explicit DllCleaner(Program& program);

  Flow SetDrive(const std::string& drive);   // IDC_FS_DLL_HD
  Flow SetBackup(const std::string& flag);   // IDC_FS_DLL_BBD
  Flow Scan();                               // IDC_FS_DLLCLEANER
  Flow Remove(const std::string& list);      // IDC_FS_DLL
  Flow Restore(const std::string& list);     // IDC_FS_RESTORE
  Flow SendRestoreList();                    // IDC_FS_RESTORENOW

  // "|" + path of each listed orphan.
  const std::string& orphanList() const { return orphans_; }
  const std::vector<DllCandidate>& candidates() const { return candidates_; }

 private:
  void set(const std::string& name, const std::string& value);
  // The scan's steps from the cleared lists to the results in the skin.
  void runScan();
  void sendOrphans(const std::vector<std::string>& items);

  Program& program_;
  DllBackups backups_;
  std::string scanDrive_;
  std::string found_;
  std::vector<DllCandidate> candidates_;
  std::string orphans_;
  bool scanning_ = false;
};

}  // namespace pgv::shell
