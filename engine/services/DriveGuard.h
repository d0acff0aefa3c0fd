#pragma once
// Which drives may be shredded whole. A drive is shredded whole only when it is a fixed or
// removable drive of this machine (the drive that maps to the host's root is none), and
// it holds neither the Windows folder nor the program's folder: shredding those would
// destroy the running system and the program with its logs and backups.

#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace pgv::engine {

enum class DriveRefusal {
  None,
  NotADrive,      // no fixed or removable drive of this machine
  HoldsTheSystem  // the Windows folder or the program's folder is on it
};

// The refusal for the drive of root ("D:", "D:\"); None when it may be shredded whole.
DriveRefusal driveShredRefusal(platform::Platform& platform, std::string_view root);

}  // namespace pgv::engine
