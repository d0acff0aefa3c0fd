#pragma once
// Faults injected into the portable backend's system calls for one test: while a
// SyscallFaults lives, the chosen call fails with the chosen error number once the
// calls before it that match have been let through; the table is put back when it goes.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace pgv::test {

enum class FaultCall { Write, Fsync, Rename, OpenFolder };

struct Fault {
  FaultCall call;
  int error;
  // Only calls on a file or folder whose host path contains this (empty: every call).
  std::string pathPart;
  // Matching calls let through before the first failure.
  int after = 0;
};

class SyscallFaults {
 public:
  explicit SyscallFaults(Fault fault);
  ~SyscallFaults();
  SyscallFaults(const SyscallFaults&) = delete;
  SyscallFaults& operator=(const SyscallFaults&) = delete;

  // How many calls failed.
  int failures() const;
  // Every later statvfs reports this many bytes free (and the drive as big as it is).
  static void reportFreeSpace(std::uint64_t bytes);
};

const char* faultCallName(FaultCall call);

}  // namespace pgv::test
