// Writing through an open POSIX file, through the cache or past it.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

#include "platform/portable/PosixFileSupport.h"

namespace pgv::platform::portable {
namespace {

// Writes until all size bytes are written or a call fails, adding what was written to
// written. 0 on success, else the errno of the failure (ENOSPC when the file system
// takes nothing more).
int writeFully(int fd, const char* bytes, std::uint32_t size, std::uint32_t& written) {
  for (std::uint32_t done = 0; done < size;) {
    const ssize_t n = syscalls().write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<std::uint32_t>(n);
    written += static_cast<std::uint32_t>(n);
  }
  return 0;
}

}  // namespace

Status PosixFile::write(const void* data, std::uint32_t size, std::uint32_t& written) {
  written = 0;
  const auto* bytes = static_cast<const char*>(data);
  if (uncached_) {
    if (const std::uint32_t direct = uncachedPrefix(bytes, size); direct > 0) {
      const int error = writeFully(fd_, bytes, direct, written);
      // A file system may refuse uncached writes only when they come (EINVAL); the rest
      // then goes through the cache, from where the refusal left off.
      if (error != 0 && error != EINVAL) return fromErrno(error);
    }
    if (written < size) endUncachedWrites();
  }
  const int error = writeFully(fd_, bytes + written, size - written, written);
  return error == 0 ? status::Success : fromErrno(error);
}

void PosixFile::preferUncachedWrites() {
  const int flags = ::fcntl(fd_, F_GETFL);
  uncached_ = flags >= 0 && ::fcntl(fd_, F_SETFL, flags | O_DIRECT) == 0;
}

std::uint32_t PosixFile::uncachedPrefix(const char* data, std::uint32_t size) const {
  const off_t offset = syscalls().lseek(fd_, 0, SEEK_CUR);
  if (offset < 0 || static_cast<std::uint64_t>(offset) % kUncachedAlignment != 0 ||
      reinterpret_cast<std::uintptr_t>(data) % kUncachedAlignment != 0) {
    return 0;
  }
  return size - size % static_cast<std::uint32_t>(kUncachedAlignment);
}

// Once a write could not go past the cache, none after it tries: its end mostly leaves
// the file offset unaligned for good. Should switching back fail, the write that follows
// fails with EINVAL and says so.
void PosixFile::endUncachedWrites() {
  uncached_ = false;
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_DIRECT);
}

}  // namespace pgv::platform::portable
