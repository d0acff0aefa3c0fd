#pragma once
// The DLL cleaner's backups: removing DLLs (a backup copy first when asked, then the
// shredder), restoring backed-up DLLs to where they came from, and the restore list.
//
// The backup folder is "BackUp_dll" in the program's folder; restore.ini there holds,
// in section "Restore", one key per backup file: the file's name in the folder, with
// the DLL's home path as its value. Two DLLs of the same name from different folders
// get a slot each: the first keeps the DLL's name, a later one "name (2).dll" and so
// on, so that neither backup replaces the other. A DLL backed up again from the same
// home reuses its slot.
//
// Nothing is shredded whose backup was not written, and nothing is written or removed
// through a drive the platform does not list (the drive that maps to the host's root):
// such an item is skipped, and a skipped restore keeps its backup.

#include <string>
#include <vector>

namespace pgv::shell {

class Program;

class DllBackups {
 public:
  static constexpr const char* kFolderName = "BackUp_dll";
  static constexpr const char* kRecordFile = "restore.ini";
  static constexpr const char* kSection = "Restore";

  explicit DllBackups(Program& program) : program_(program) {}

  std::string folder() const;
  // Removes paths in order (after a backup copy when backup is set); stops at the first
  // backup that cannot be written, after telling the user which file it was. Returns
  // the paths that were handed to the shredder.
  std::vector<std::string> remove(const std::vector<std::string>& paths, bool backup);
  // Copies each named backup back to its home path and shreds the backup; stops at the
  // first copy that fails, after telling the user. True when every name was handled.
  bool restore(const std::vector<std::string>& names);
  // The names of the *.dll files in the backup folder, in the order the search lists them.
  std::vector<std::string> restoreList();
  // The home path recorded for a backup file name; "" when none.
  std::string homeOf(const std::string& name);

 private:
  // The name in the backup folder that the backup of path goes to.
  std::string slotFor(const std::string& path);
  bool writeRecord(const std::string& name, const std::string& home);
  // False for a path on a drive the platform does not list.
  bool onListedDrive(const std::string& path);
  void tellFailure(const char* messageKey, const std::string& path, const char* titleKey);
  std::string recordFile() const { return folder() + "\\" + kRecordFile; }

  Program& program_;
};

}  // namespace pgv::shell
