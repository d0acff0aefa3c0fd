/*
 * Swaps entries of the portable backend's system call table for wrappers that can fail on demand,
 * for as long as a SyscallFaults object lives. The constructor stores the one active Fault in
 * file-level state, zeroes the counters and points the write, sync, rename, folder-open and
 * statvfs entries at the wrappers. Each wrapper asks strikes whether its call and host path match;
 * if so it returns the failure with errno set, and otherwise it calls the default entry. The
 * destructor clears the fault and any reported free space and resets the table. The state is a
 * single set of globals, so a second live instance would overwrite the first one's fault and
 * counters.
 */
#include "tests/faults/SyscallFaults.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/portable/Syscalls.h"

namespace pgv::test {
namespace {

namespace pp = pgv::platform::portable;

// These globals are shared by every wrapper: passed counts the matching calls let through, failed
// counts the calls made to fail, and freeSpace is set only through reportFreeSpace.
std::optional<Fault> active;
int passed = 0;
int failed = 0;
std::optional<std::uint64_t> freeSpace;

// Descriptor-based calls recover their host path from the /proc/self/fd link so they can be
// matched against pathPart. readlink does not add a terminating NUL, so the string is built from
// the returned length. If the link cannot be read the path is empty, and an empty path matches
// only a fault whose pathPart is empty.
std::string pathOfDescriptor(int fd) {
  char buffer[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// True when this call is to fail (errno is set then).
bool strikes(FaultCall call, const std::string& path) {
  // A call counts only when it is the active kind and, if pathPart is set, its path contains
  // pathPart.
  if (!active || active->call != call) return false;
  if (!active->pathPart.empty() && path.find(active->pathPart) == std::string::npos) return false;
  // For example, with after = 1 the first matching call is let through and passed becomes 1. The
  // second and every later matching call then fails, because passed stays at 1.
  if (passed < active->after) {
    ++passed;
    return false;
  }
  ++failed;
  errno = active->error;
  return true;
}

ssize_t faultyWrite(int fd, const void* data, size_t size) {
  if (strikes(FaultCall::Write, pathOfDescriptor(fd))) return -1;
  return pp::defaultSyscalls().write(fd, data, size);
}
ssize_t faultyPwrite(int fd, const void* data, size_t size, off_t offset) {
  if (strikes(FaultCall::Write, pathOfDescriptor(fd))) return -1;
  return pp::defaultSyscalls().pwrite(fd, data, size, offset);
}
int faultyFsync(int fd) {
  if (strikes(FaultCall::Fsync, pathOfDescriptor(fd))) return -1;
  return pp::defaultSyscalls().fsync(fd);
}
int faultyFdatasync(int fd) {
  if (strikes(FaultCall::Fsync, pathOfDescriptor(fd))) return -1;
  return pp::defaultSyscalls().fdatasync(fd);
}
int faultySyncfs(int fd) {
  if (strikes(FaultCall::Fsync, pathOfDescriptor(fd))) return -1;
  return pp::defaultSyscalls().syncfs(fd);
}
int faultySyncRange(int fd, off_t offset, off_t size, unsigned int flags) {
  // Waiting for write-back reports the write-back's errors, as a flush does.
  if ((flags & SYNC_FILE_RANGE_WAIT_AFTER) && strikes(FaultCall::Fsync, pathOfDescriptor(fd))) return -1;
  return pp::defaultSyscalls().sync_file_range(fd, offset, size, flags);
}
int faultyRename(const char* from, const char* to) {
  // Renames are matched on the destination path, so a pathPart of "user.reg" catches a temporary
  // file being renamed onto the hive.
  if (strikes(FaultCall::Rename, to)) return -1;
  return pp::defaultSyscalls().rename(from, to);
}
int faultyRenameat(int fromFolder, const char* from, int toFolder, const char* to) {
  if (strikes(FaultCall::Rename, to)) return -1;
  return pp::defaultSyscalls().renameat(fromFolder, from, toFolder, to);
}
// A folder that vanishes: opening it as a folder finds nothing.
int faultyOpen(const char* path, int flags, mode_t mode) {
  // Plain file opens always pass through; only opens with O_DIRECTORY count as folder opens.
  if ((flags & O_DIRECTORY) && strikes(FaultCall::OpenFolder, path)) return -1;
  return pp::defaultSyscalls().open(path, flags, mode);
}
int faultyOpenat(int folder, const char* name, int flags, mode_t mode) {
  // openat has only a folder descriptor and a name, so the path to match is rebuilt as the
  // folder's host path, then "/", then the name.
  if ((flags & O_DIRECTORY) && strikes(FaultCall::OpenFolder, pathOfDescriptor(folder) + "/" + name)) return -1;
  return pp::defaultSyscalls().openat(folder, name, flags, mode);
}
DIR* faultyOpendir(const char* path) {
  if (strikes(FaultCall::OpenFolder, path)) return nullptr;
  return pp::defaultSyscalls().opendir(path);
}
// This entry injects no failure. When a free-space figure is set, a successful statvfs reports it
// in 4096-byte blocks, rounded down: 25,000,000 bytes becomes 6103 blocks, which is 24,997,888
// bytes.
int reportedStatvfs(const char* path, struct statvfs* st) {
  const int result = pp::defaultSyscalls().statvfs(path, st);
  if (result == 0 && freeSpace) {
    st->f_frsize = 4096;
    st->f_bsize = 4096;
    st->f_bavail = *freeSpace / 4096;
    st->f_bfree = st->f_bavail;
  }
  return result;
}

}  // namespace

SyscallFaults::SyscallFaults(Fault fault) {
  // The counters restart with each instance, so failures() counts only this instance's failed
  // calls.
  active = std::move(fault);
  passed = 0;
  failed = 0;
  pp::Syscalls& table = pp::syscalls();
  table.write = faultyWrite;
  table.pwrite = faultyPwrite;
  table.fsync = faultyFsync;
  table.fdatasync = faultyFdatasync;
  table.syncfs = faultySyncfs;
  table.sync_file_range = faultySyncRange;
  table.rename = faultyRename;
  table.renameat = faultyRenameat;
  table.open = faultyOpen;
  table.openat = faultyOpenat;
  table.opendir = faultyOpendir;
  table.statvfs = reportedStatvfs;
}

SyscallFaults::~SyscallFaults() {
  active.reset();
  freeSpace.reset();
  pp::resetSyscalls();
}

int SyscallFaults::failures() const { return failed; }

void SyscallFaults::reportFreeSpace(std::uint64_t bytes) { freeSpace = bytes; }

const char* faultCallName(FaultCall call) {
  switch (call) {
    case FaultCall::Write: return "write";
    case FaultCall::Fsync: return "fsync";
    case FaultCall::Rename: return "rename";
    case FaultCall::OpenFolder: return "open folder";
  }
  // This is reached only for a value outside the four enumerators, since the switch returns for
  // each of them.
  return "?";
}

}  // namespace pgv::test
