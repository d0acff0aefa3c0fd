// Old registry file copies, Win32 backend: Windows keeps no Wine registry files.

#include "platform/HiveBackups.h"

#include "platform/Platform.h"

namespace pgv::platform {
namespace {

class NoHiveBackups final : public HiveBackups {
 public:
  std::vector<HiveBackup> list() override { return {}; }
  Status remove(const std::string&) override { return status::AccessDenied; }
};

}  // namespace

std::unique_ptr<HiveBackups> openHiveBackups(Platform& platform) {
  return platform.wrap(std::unique_ptr<HiveBackups>(std::make_unique<NoHiveBackups>()));
}

}  // namespace pgv::platform
