// Portable backend: the memory of the host the machine folder runs on (/proc/meminfo) and
// the process's own address space (its limit and /proc/self/statm).

#include "platform/MemoryStatus.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace pgv::platform {
namespace {

// The "Name: value kB" lines of /proc/meminfo, in bytes.
std::map<std::string, std::uint64_t> readMeminfo() {
  std::map<std::string, std::uint64_t> values;
  std::ifstream in("/proc/meminfo");
  std::string name;
  std::uint64_t kilobytes = 0;
  std::string unit;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    if (fields >> name >> kilobytes) {
      if (!name.empty() && name.back() == ':') name.pop_back();
      values[name] = kilobytes * 1024;
    }
  }
  return values;
}

// The bytes of address space the process uses now, 0 when unknown.
std::uint64_t usedAddressSpace() {
  std::ifstream in("/proc/self/statm");
  std::uint64_t pages = 0;
  in >> pages;
  return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace

Status queryMemoryStatus(Platform&, MemoryStatus& out) {
  const auto meminfo = readMeminfo();
  const auto value = [&](const char* name) {
    const auto at = meminfo.find(name);
    return at == meminfo.end() ? std::uint64_t{0} : at->second;
  };
  MemoryStatus status;
  status.totalPhys = value("MemTotal");
  if (status.totalPhys == 0) return status::NotSupported;
  status.availPhys = meminfo.count("MemAvailable") ? value("MemAvailable") : value("MemFree");
  if (status.availPhys > status.totalPhys) status.availPhys = status.totalPhys;
  // Windows' page file figures are its commit limit: memory and swap together.
  status.totalPageFile = status.totalPhys + value("SwapTotal");
  status.availPageFile = status.availPhys + value("SwapFree");
  status.memoryLoad =
      static_cast<std::uint32_t>((status.totalPhys - status.availPhys) * 100 / status.totalPhys);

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
