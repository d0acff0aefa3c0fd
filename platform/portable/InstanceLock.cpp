// The instance lock of a machine folder: an advisory lock on the folder itself, so a
// crashed instance never leaves a stale lock. The running instance's address is kept in
// the machine folder, readable by its owner only, while the lock is held.

#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace pgv::platform {
namespace {

std::string addressFile(const std::string& machineFolder) { return machineFolder + "/.purgavia-address"; }

class FolderLock : public InstanceLock {
 public:
  FolderLock(int fd, std::string machineFolder) : fd_(fd), addressFile_(addressFile(machineFolder)) {
    // What a crashed instance left is no address of anything.
    ::unlink(addressFile_.c_str());
  }
  ~FolderLock() override {
    if (published_) ::unlink(addressFile_.c_str());
    ::close(fd_);
  }

  bool publishAddress(const std::string& address) override {
    const std::string temporary = addressFile_ + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    const bool written = ::fchmod(fd, 0600) == 0 &&
                         ::write(fd, address.data(), address.size()) == static_cast<ssize_t>(address.size());
    ::close(fd);
    // Renamed into place, so that a second start never reads half an address.
    if (!written || ::rename(temporary.c_str(), addressFile_.c_str()) != 0) {
      ::unlink(temporary.c_str());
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
  const int fd = ::open(machineFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<FolderLock>(fd, machineFolder);
}

std::optional<std::string> runningInstanceAddress(const std::string& machineFolder) {
  const int fd = ::open(addressFile(machineFolder).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  char buffer[512];
  const ssize_t size = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  if (size <= 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(size));
}

}  // namespace pgv::platform
