#pragma once
// The old copies of the registry files that tools leave in a Wine prefix beside the
// files themselves ("system.reg.old", "system.reg.1.old", "user.reg.old", ...). Reached
// through openHiveBackups(); one implementation per backend.
//
// Machine folder: the regular files in its top folder whose name starts with
// "system.reg", "user.reg" or "userdef.reg" and ends with ".old"; the registry files
// themselves, links and folders are never listed. Windows keeps its registry elsewhere
// and has none: the Win32 backend lists nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Status.h"

namespace pgv::platform {

class Platform;

struct HiveBackup {
  std::string name;  // the file's name in the machine's top folder
  std::uint64_t size = 0;
};

class HiveBackups {
 public:
  virtual ~HiveBackups() = default;
  virtual std::vector<HiveBackup> list() = 0;
  // Deletes one of the listed copies; AccessDenied for any other name.
  [[nodiscard]] virtual Status remove(const std::string& name) = 0;
};

std::unique_ptr<HiveBackups> openHiveBackups(Platform& platform);

}  // namespace pgv::platform
