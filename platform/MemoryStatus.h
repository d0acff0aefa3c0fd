#pragma once
// The memory status of the computer and of the process's address space, as
// GlobalMemoryStatus reports it. One implementation per backend.

#include <cstdint>

#include "platform/Status.h"

namespace pgv::platform {

class Platform;

// MEMORYSTATUS in bytes. Windows of this generation reports 32-bit fields; callers that
// need those clamp (a figure above 4 GB reads as 4 GB - 1, as GlobalMemoryStatus does).
struct MemoryStatus {
  std::uint32_t memoryLoad = 0;  // percent in use, 0 to 100
  std::uint64_t totalPhys = 0;
  std::uint64_t availPhys = 0;
  std::uint64_t totalPageFile = 0;
  std::uint64_t availPageFile = 0;
  std::uint64_t totalVirtual = 0;
  std::uint64_t availVirtual = 0;
};

// The figures of this moment. The portable backend reports the host's memory (a machine
// folder runs on it) and the process's own address space.
[[nodiscard]] Status queryMemoryStatus(Platform& platform, MemoryStatus& out);

}  // namespace pgv::platform
