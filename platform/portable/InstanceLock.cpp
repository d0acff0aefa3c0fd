// The instance lock of a machine folder: an advisory lock on the folder itself, so a
// crashed instance never leaves a stale lock. The running instance's address is kept in
// the machine folder, readable by its owner only, while the lock is held.

#include "platform/InstanceLock.h"
#include "platform/portable/Syscalls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace pgv::platform {

using portable::syscalls;
namespace {

std::string addressFile(const std::string& machineFolder) { return machineFolder + "/.purgavia-address"; }

class FolderLock : public InstanceLock {
 public:
  FolderLock(int fd, std::string machineFolder) : fd_(fd), addressFile_(addressFile(machineFolder)) {
    // What a crashed instance left is no address of anything.
    syscalls().unlink(addressFile_.c_str());
  }
  ~FolderLock() override {
    if (published_) syscalls().unlink(addressFile_.c_str());
    syscalls().close(fd_);
  }

  bool publishAddress(const std::string& address) override {
    const std::string temporary = addressFile_ + ".new";
    const int fd = syscalls().open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    const bool written = syscalls().fchmod(fd, 0600) == 0 &&
                         syscalls().write(fd, address.data(), address.size()) == static_cast<ssize_t>(address.size());
    syscalls().close(fd);
    // Renamed into place, so that a second start never reads half an address.
    if (!written || syscalls().rename(temporary.c_str(), addressFile_.c_str()) != 0) {
      syscalls().unlink(temporary.c_str());
      return false;
    }
    published_ = true;
    return true;
  }

 private:
  int fd_;
  std::string addressFile_;
  bool published_ = false;
};

}  // namespace

std::unique_ptr<InstanceLock> acquireInstanceLock(const std::string& machineFolder) {
  const int fd = syscalls().open(machineFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    syscalls().close(fd);
    return nullptr;
  }
  return std::make_unique<FolderLock>(fd, machineFolder);
}

std::optional<std::string> runningInstanceAddress(const std::string& machineFolder) {
  const int fd = syscalls().open(addressFile(machineFolder).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0);
  if (fd < 0) return std::nullopt;
  char buffer[512];
  const ssize_t size = syscalls().read(fd, buffer, sizeof buffer);
  syscalls().close(fd);
  if (size <= 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(size));
}

}  // namespace pgv::platform
