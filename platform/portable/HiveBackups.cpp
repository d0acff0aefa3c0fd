// Old registry file copies in the top folder of a machine folder (portable backend).

#include "platform/HiveBackups.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Platform.h"
#include "platform/portable/Syscalls.h"

namespace pgv::platform {

using portable::syscalls;
namespace {

// The name must start with one of the three hive file names and end in ".old": "user.reg.old" and
// "system.reg.1.old" match, "user.reg" and ".old" do not.
bool isHiveBackupName(const std::string& name) {
  constexpr std::string_view tail = ".old";
  if (name.size() <= tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0) return false;
  for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) {
    if (name.rfind(hive, 0) == 0) return true;
  }
  return false;
}

class MachineHiveBackups final : public HiveBackups {
 public:
  explicit MachineHiveBackups(std::string root) : root_(std::move(root)) {}

  std::vector<HiveBackup> list() override {
    std::vector<HiveBackup> found;
    if (root_.empty()) return found;
    std::error_code ec;
    // An iterator error ends the listing quietly, returning what was found so far; an empty root
    // gives an empty list.
    for (std::filesystem::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      struct stat st {};
      // lstat keeps symbolic links and folders with a matching name out of the list.
      if (!isHiveBackupName(name) || syscalls().lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      found.push_back({name, static_cast<std::uint64_t>(st.st_size)});
    }
    return found;
  }

  Status remove(const std::string& name) override {
    struct stat st {};
    const std::string path = root_ + "/" + name;
    // The name rules of list(), plus no slash, keep removal to a regular backup file directly in
    // the root; any unlink failure is reported as AccessDenied.
    if (root_.empty() || name.find('/') != std::string::npos || !isHiveBackupName(name)) return status::AccessDenied;
    if (syscalls().lstat(path.c_str(), &st) != 0) return status::FileNotFound;
    if (!S_ISREG(st.st_mode)) return status::AccessDenied;
    return syscalls().unlink(path.c_str()) == 0 ? status::Success : status::AccessDenied;
  }

 private:
  std::string root_;
};

}  // namespace

std::unique_ptr<HiveBackups> openHiveBackups(Platform& platform) {
  return platform.wrap(std::unique_ptr<HiveBackups>(std::make_unique<MachineHiveBackups>(platform.machineFolder())));
}

}  // namespace pgv::platform
