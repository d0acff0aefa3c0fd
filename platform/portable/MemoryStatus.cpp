// Portable backend: the memory of the host the machine folder runs on (/proc/meminfo) and
// the process's own address space (its limit and /proc/self/statm).
//
// The memory display reads these twice a second, so a reading allocates nothing: each
// file is read whole into a buffer on the stack and its figures picked out in place.

#include "platform/MemoryStatus.h"
#include "platform/portable/Syscalls.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

namespace pgv::platform {

using portable::syscalls;
namespace {

// Reads a small file of /proc into buffer; the text read (possibly cut at the buffer's end).
std::string_view readProcFile(const char* path, char* buffer, std::size_t size) {
  const int fd = syscalls().open(path, O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return {};
  std::size_t length = 0;
  while (length < size) {
    const ssize_t n = syscalls().read(fd, buffer + length, size - length);
    if (n <= 0) break;
    length += static_cast<std::size_t>(n);
  }
  syscalls().close(fd);
  return {buffer, length};
}

// The decimal number at the start of text, after blanks; 0 when there is none.
std::uint64_t leadingNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  std::uint64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) value = value * 10 + (text[at] - '0');
  return value;
}

// The figures of /proc/meminfo that the status needs, in bytes.
struct Meminfo {
  std::uint64_t total = 0;
  std::uint64_t available = 0;
  std::uint64_t free = 0;
  std::uint64_t swapTotal = 0;
  std::uint64_t swapFree = 0;
  bool hasAvailable = false;
};

Meminfo parseMeminfo(std::string_view text) {
  Meminfo info;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, colon);
    const std::uint64_t bytes = leadingNumber(line.substr(colon + 1)) * 1024;  // "kB"
    if (name == "MemTotal") info.total = bytes;
    else if (name == "MemFree") info.free = bytes;
    else if (name == "MemAvailable") {
      info.available = bytes;
      info.hasAvailable = true;
    }
    else if (name == "SwapTotal") info.swapTotal = bytes;
    else if (name == "SwapFree") info.swapFree = bytes;
  }
  return info;
}

// The bytes of address space the process uses now, 0 when unknown.
std::uint64_t usedAddressSpace() {
  char buffer[256];
  const std::uint64_t pages = leadingNumber(readProcFile("/proc/self/statm", buffer, sizeof buffer));
  return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace

Status queryMemoryStatus(Platform&, MemoryStatus& out) {
  char buffer[8192];
  const Meminfo info = parseMeminfo(readProcFile("/proc/meminfo", buffer, sizeof buffer));
  if (info.total == 0) return status::NotSupported;
  MemoryStatus status;
  status.totalPhys = info.total;
  status.availPhys = std::min(info.hasAvailable ? info.available : info.free, info.total);
  // Windows' page file figures are its commit limit: memory and swap together.
  status.totalPageFile = status.totalPhys + info.swapTotal;
  status.availPageFile = status.availPhys + info.swapFree;
  status.memoryLoad = static_cast<std::uint32_t>((status.totalPhys - status.availPhys) * 100 / status.totalPhys);

  rlimit limit{};
  const bool limited = ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
  // Without a limit, the user part of the address space of the host's 64-bit processes.
  status.totalVirtual = limited ? static_cast<std::uint64_t>(limit.rlim_cur) : (std::uint64_t{1} << 47);
  const std::uint64_t used = usedAddressSpace();
  status.availVirtual = used < status.totalVirtual ? status.totalVirtual - used : 0;
  out = status;
  return status::Success;
}

}  // namespace pgv::platform
