#pragma once
// POSIX pieces that the portable file calls share: error mapping, attributes as Windows
// shows them, the open file, and the order of folder listings.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/portable/Syscalls.h"

namespace pgv::platform::portable {

Status fromErrno(int error);
bool isReadOnlyMode(mode_t mode);
// The attributes Windows would show for an entry: linkStat of the entry itself, target of
// what a link points at (null when it is no link or dangles).
std::uint32_t attributesOf(const std::string& name, const struct stat& linkStat, const struct stat* target);
// The hidden and system attributes kept with a file (none for a link).
std::uint32_t storedDosAttributes(const std::string& hostPath, const struct stat& linkStat);
// The same for the entry name of an open folder whose host path, with its trailing '/',
// is hostFolder: read relative to the folder where the kernel can, without walking the
// whole path again.
std::uint32_t storedDosAttributesAt(int folder, const char* name, const std::string& hostFolder,
                                    const struct stat& linkStat);
// Keeps the hidden and system bits of attributes with the file at hostPath (links followed).
Status storeDosAttributes(const std::string& hostPath, std::uint32_t attributes);
// Opens the regular file name of folder (a folder descriptor, or AT_FDCWD with a path)
// for overwriting in place; FileNotFound when it is missing, AccessDenied for a link, a
// folder, a FIFO or a device.
Status openForOverwriteAt(int folder, const char* name, int& fd);
// Windows order: "." and ".." first, then by upper-cased UTF-16 code units.
void sortInFindOrder(std::vector<FindEntry>& entries);

class PosixFile : public FileHandle {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { syscalls().close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  Status write(const void* data, std::uint32_t size, std::uint32_t& written) override;
  Status read(void* data, std::uint32_t size, std::uint32_t& count) override {
    ssize_t n;
    do { n = syscalls().read(fd_, data, size); } while (n < 0 && errno == EINTR);
    if (n < 0) {
      count = 0;
      return fromErrno(errno);
    }
    count = static_cast<std::uint32_t>(n);
    return status::Success;
  }
  Status seek(std::uint64_t offset) override {
    return syscalls().lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0 ? fromErrno(errno) : status::Success;
  }
  Status size(std::uint64_t& result) override {
    struct stat st{};
    if (syscalls().fstat(fd_, &st) != 0) return fromErrno(errno);
    result = static_cast<std::uint64_t>(st.st_size);
    return status::Success;
  }
  Status flush() override { return syscalls().fdatasync(fd_) == 0 ? status::Success : fromErrno(errno); }
  // Starts write-back of what was written since the last call only, so that a long run
  // of writes hands each range to the disk once.
  void startFlush() override {
    const off_t end = syscalls().lseek(fd_, 0, SEEK_CUR);
    if (end <= flushedUpTo_) return;
    syscalls().sync_file_range(fd_, flushedUpTo_, end - flushedUpTo_, SYNC_FILE_RANGE_WRITE);
    flushedUpTo_ = end;
  }

  // O_DIRECT, which Linux lets an open file switch on and off.
  void preferUncachedWrites() override;

  int fd() const { return fd_; }

 private:
  // The bytes at the start of data that can be written past the cache from the current
  // offset: a whole number of aligned blocks, or none.
  std::uint32_t uncachedPrefix(const char* data, std::uint32_t size) const;
  void endUncachedWrites();

  int fd_;
  off_t flushedUpTo_ = 0;
  bool uncached_ = false;
};


}  // namespace pgv::platform::portable
