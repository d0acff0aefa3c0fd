// The table of the portable backend's system calls.

#include "platform/portable/Syscalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <cstddef>

namespace pgv::platform::portable {
namespace {

// open and openat take a variable argument list: the table holds fixed signatures.
int openFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int openFileAt(int folder, const char* name, int flags, mode_t mode) { return ::openat(folder, name, flags, mode); }
// Wrapped like open, so the entry gets exactly the signature the table declares.
int syncRange(int fd, off_t offset, off_t size, unsigned int flags) {
  return ::sync_file_range(fd, offset, size, flags);
}

// The initializers are positional and must follow the field order of Syscalls exactly; two
// neighbours with the same signature would still compile when swapped and send each call to the
// other function.
const Syscalls kReal = {
    openFile,   openFileAt,   ::close,    ::read,      ::write,     ::pread,    ::pwrite,
    ::lseek,    ::fstat,      ::stat,     ::lstat,     ::fstatat,   ::fsync,    ::fdatasync,
    syncRange,  ::syncfs,     ::ftruncate, ::fallocate, ::rename,   ::renameat, ::unlink,
    ::unlinkat, ::mkdir,      ::rmdir,    ::opendir,   ::fdopendir, ::readdir,  ::closedir,
    ::chmod,    ::fchmod,     ::symlink,  ::readlink,  ::statvfs,   ::fstatfs,
};

// The one mutable table that syscalls() hands out; it starts as a copy of kReal, and only
// setSyscall, resetSyscalls or writes through syscalls() change it.
Syscalls table = kReal;

using Generic = void (*)();

// One row per entry: its name and where it lies in a table.
struct Entry {
  std::string_view name;
  std::size_t offset;
};

// #n spells the field's own name, so a test asks for "sync_file_range", not the wrapper syncRange.
#define PGV_SYSCALL_ENTRY(n) Entry{#n, offsetof(Syscalls, n)}
// A field left out of this list can still be changed through syscalls(), but setSyscall and
// getSyscall will not know its name.
const Entry kEntries[] = {
    PGV_SYSCALL_ENTRY(open),      PGV_SYSCALL_ENTRY(openat),    PGV_SYSCALL_ENTRY(close),
    PGV_SYSCALL_ENTRY(read),      PGV_SYSCALL_ENTRY(write),     PGV_SYSCALL_ENTRY(pread),
    PGV_SYSCALL_ENTRY(pwrite),    PGV_SYSCALL_ENTRY(lseek),     PGV_SYSCALL_ENTRY(fstat),
    PGV_SYSCALL_ENTRY(stat),      PGV_SYSCALL_ENTRY(lstat),     PGV_SYSCALL_ENTRY(fstatat),
    PGV_SYSCALL_ENTRY(fsync),     PGV_SYSCALL_ENTRY(fdatasync), PGV_SYSCALL_ENTRY(sync_file_range),
    PGV_SYSCALL_ENTRY(syncfs),    PGV_SYSCALL_ENTRY(ftruncate), PGV_SYSCALL_ENTRY(fallocate),
    PGV_SYSCALL_ENTRY(rename),    PGV_SYSCALL_ENTRY(renameat),  PGV_SYSCALL_ENTRY(unlink),
    PGV_SYSCALL_ENTRY(unlinkat),  PGV_SYSCALL_ENTRY(mkdir),     PGV_SYSCALL_ENTRY(rmdir),
    PGV_SYSCALL_ENTRY(opendir),   PGV_SYSCALL_ENTRY(fdopendir), PGV_SYSCALL_ENTRY(readdir),
    PGV_SYSCALL_ENTRY(closedir),  PGV_SYSCALL_ENTRY(chmod),     PGV_SYSCALL_ENTRY(fchmod),
    PGV_SYSCALL_ENTRY(symlink),   PGV_SYSCALL_ENTRY(readlink),  PGV_SYSCALL_ENTRY(statvfs),
    PGV_SYSCALL_ENTRY(fstatfs),
};
#undef PGV_SYSCALL_ENTRY

// Linear search with exact, case-sensitive comparison; null when no row matches.
const Entry* entryNamed(std::string_view name) {
  for (const Entry& entry : kEntries) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// Adds the field's byte offset to the table's address and treats that spot as one generic function
// pointer, which works because every field of Syscalls is a function pointer.
Generic& slot(Syscalls& t, const Entry& entry) {
  return *reinterpret_cast<Generic*>(reinterpret_cast<char*>(&t) + entry.offset);
}

}  // namespace

Syscalls& syscalls() { return table; }

const Syscalls& defaultSyscalls() { return kReal; }

void resetSyscalls() { table = kReal; }

bool setSyscall(std::string_view name, Generic function) {
  const Entry* entry = entryNamed(name);
  if (!entry) return false;
  // A null function copies just this entry back from kReal; any other pointer is stored as given,
  // so it must really have the field's signature.
  slot(table, *entry) = function ? function : slot(const_cast<Syscalls&>(kReal), *entry);
  return true;
}

Generic getSyscall(std::string_view name) {
  const Entry* entry = entryNamed(name);
  // The caller has to cast the result back to the field's own pointer type before calling it.
  return entry ? slot(table, *entry) : nullptr;
}

}  // namespace pgv::platform::portable
