#pragma once
// The machine folder: a folder laid out like a Wine prefix (system.reg, user.reg,
// dosdevices/<letter>:, drive_c/). This class turns Windows paths into host paths.
//
// Rules:
//  - drive letters come from the links in dosdevices/ ("c:" -> ../drive_c);
//  - a drive whose target is the host's root folder "/" (Wine's usual z:) does not
//    exist for the program: it is not listed and paths through it do not resolve;
//  - each path component matches an existing name without regard to case when there is
//    no exact match; a name that does not exist yet keeps the case it was given;
//  - "." and ".." components are folded, trailing dots and spaces of a component are
//    dropped, "/" is accepted as a separator, as Windows does.

#include <array>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

#include "platform/Status.h"

namespace pgv::platform::portable {

class MachineFolder {
 public:
  explicit MachineFolder(std::string root);
  MachineFolder(const MachineFolder& other) : root_(other.root_) {}
  MachineFolder& operator=(const MachineFolder& other) {
    root_ = other.root_;
    return *this;
  }

  const std::string& root() const { return root_; }

  // The host path of a Windows path. PathNotFound when a folder on the way is missing,
  // InvalidName for a path that is not an absolute drive path, BadNetPath for UNC paths.
  // The last component need not exist.
  [[nodiscard]] Status resolve(std::string_view windowsPath, std::string& hostPath) const;

  // Drive letters in upper case, in order, without the host-root drive.
  std::vector<char> driveLetters() const;
  // The host folder of a drive (links resolved), or "" when the drive does not exist.
  std::string driveFolder(char letter) const;

  // Creates the layout of a new machine: the folder, drive_c and dosdevices/c: (and z:
  // -> / as Wine has it). Fails when dir exists and is not an empty folder or a
  // machine folder.
  [[nodiscard]] static Status createLayout(const std::string& dir, std::string& error);

  // True when dir already has registry files (system.reg or user.reg).
  static bool holdsMachine(const std::string& dir);

  // Splits "C:\a\b" into the drive letter and the components; false when not a drive path.
  static bool splitWindowsPath(std::string_view path, char& drive, std::vector<std::string>& parts);

 private:
  // A drive's link as last seen, with the folder it resolved to. Resolving the link walks
  // every folder above it; a link whose inode and change time are the same as then still
  // points where it pointed.
  struct DriveLink {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};
    std::string target;
  };

  // The host folder of every part but the last, under a drive's folder; false when one
  // of them is missing.
  bool hostFolderOf(const std::string& driveFolder, const std::vector<std::string>& parts, std::string& folder) const;
  // The same, one folder after the other, each as spelled or else in another case.
  static bool walkFolders(const std::string& driveFolder, const std::vector<std::string>& parts,
                          std::string& folder);
  // The host path of a name in an existing folder, in the case it has there.
  static std::string entryIn(const std::string& folder, const std::string& name);

  static constexpr std::size_t kFoldersRemembered = 4096;

  std::string root_;
  mutable std::mutex linksLock_;
  mutable std::array<DriveLink, 26> links_;
  // Folders found through names spelled in another case: the drive's host folder and the
  // parts as given, joined by '\', to the host folder.
  mutable std::mutex foldersLock_;
  mutable std::unordered_map<std::string, std::string> foldersFound_;
};

}  // namespace pgv::platform::portable
