// Old registry file copies, Win32 backend: Windows keeps no Wine registry files.

#include "platform/HiveBackups.h"

namespace pgv::platform {
namespace {

class NoHiveBackups final : public HiveBackups {
 public:
  std::vector<HiveBackup> list() override { return {}; }
  Status remove(const std::string&) override { return status::AccessDenied; }
};

}  // namespace

std::unique_ptr<HiveBackups> openHiveBackups(Platform&) { return std::make_unique<NoHiveBackups>(); }

}  // namespace pgv::platform
