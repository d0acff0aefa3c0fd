// Portable backend only: reads type libraries from the files of a machine folder.
// Only regular files are read (a device or a pipe that happens to be named *.dll is
// never opened for reading in a way that could block), and only the few ranges the
// parser asks for.

#include "platform/portable/PortableTypeLibReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/common/TypeLibImage.h"
#include "platform/portable/Syscalls.h"

namespace pgv::platform::portable {
namespace {

// pread over an open descriptor, with one cached block: the parser reads many small
// fields that mostly lie close together.
class HostFileBytes : public ByteSource {
 public:
  HostFileBytes(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  std::uint64_t size() const override { return size_; }
  bool read(std::uint64_t offset, void* out, std::size_t count) override {
    if (offset > size_ || count > size_ - offset) return false;
    if (count == 0) return true;
    if (offset >= cacheStart_ && offset + count <= cacheStart_ + cache_.size()) {
      std::memcpy(out, cache_.data() + (offset - cacheStart_), count);
      return true;
    }
    if (count > kBlock) return readFully(offset, out, count);
    const std::uint64_t start = offset - offset % kBlock;
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(2 * kBlock, size_ - start));
    cache_.resize(length);
    if (!readFully(start, cache_.data(), length)) {
      cache_.clear();
      return false;
    }
    cacheStart_ = start;
    std::memcpy(out, cache_.data() + (offset - start), count);
    return true;
  }

 private:
  static constexpr std::size_t kBlock = 4096;

  bool readFully(std::uint64_t offset, void* out, std::size_t count) {
    auto* bytes = static_cast<char*>(out);
    while (count > 0) {
      const ssize_t n = syscalls().pread(fd_, bytes, count, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes += n;
      offset += static_cast<std::uint64_t>(n);
      count -= static_cast<std::size_t>(n);
    }
    return true;
  }

  int fd_;
  std::uint64_t size_;
  std::vector<char> cache_;
  std::uint64_t cacheStart_ = 0;
};

}  // namespace

Status PortableTypeLibReader::open(std::string_view file, TypeLibInfo& info) {
  std::string host;
  if (Status s = machine_.resolve(file, host); s != status::Success) {
    return s == status::InvalidName ? s : status::PathNotFound;
  }
  const int fd = syscalls().open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) return errno == ENOENT ? status::FileNotFound : status::AccessDenied;
  struct stat st{};
  std::optional<GuidBytes> guid;
  if (syscalls().fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    HostFileBytes bytes(fd, static_cast<std::uint64_t>(st.st_size));
    guid = readTypeLibGuid(bytes);
  }
  syscalls().close(fd);
  if (!guid) return status::InvalidData;
  info.containingFile = std::string(file);
  info.guid = guidRegistryForm(*guid);
  return status::Success;
}

}  // namespace pgv::platform::portable
