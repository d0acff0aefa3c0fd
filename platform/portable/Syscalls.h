#pragma once
// The system calls of the portable backend, as one table of named function pointers.
// Every portable implementation file calls the operating system through syscalls(), so
// a test can replace one entry (a write that fails with ENOSPC, a rename that fails, a
// folder that vanishes while a walk lists it) and see how the layers above react.
// Production code never changes the table: it holds the real calls unless a test sets
// an entry, and resetSyscalls() puts every entry back.

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <string_view>

namespace pgv::platform::portable {

struct Syscalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*openat)(int folder, const char* name, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* data, size_t size);
  ssize_t (*write)(int fd, const void* data, size_t size);
  ssize_t (*pread)(int fd, void* data, size_t size, off_t offset);
  ssize_t (*pwrite)(int fd, const void* data, size_t size, off_t offset);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*fstat)(int fd, struct stat* st);
  int (*stat)(const char* path, struct stat* st);
  int (*lstat)(const char* path, struct stat* st);
  int (*fstatat)(int folder, const char* name, struct stat* st, int flags);
  int (*fsync)(int fd);
  int (*fdatasync)(int fd);
  int (*sync_file_range)(int fd, off_t offset, off_t size, unsigned int flags);
  int (*syncfs)(int fd);
  int (*ftruncate)(int fd, off_t size);
  int (*fallocate)(int fd, int mode, off_t offset, off_t size);
  int (*rename)(const char* from, const char* to);
  int (*renameat)(int fromFolder, const char* from, int toFolder, const char* to);
  int (*unlink)(const char* path);
  int (*unlinkat)(int folder, const char* name, int flags);
  int (*mkdir)(const char* path, mode_t mode);
  int (*rmdir)(const char* path);
  DIR* (*opendir)(const char* path);
  DIR* (*fdopendir)(int fd);
  struct dirent* (*readdir)(DIR* dir);
  int (*closedir)(DIR* dir);
  int (*chmod)(const char* path, mode_t mode);
  int (*fchmod)(int fd, mode_t mode);
  int (*symlink)(const char* target, const char* path);
  ssize_t (*readlink)(const char* path, char* buffer, size_t size);
  int (*statvfs)(const char* path, struct statvfs* st);
  int (*fstatfs)(int fd, struct statfs* st);
};

// The table in force.
Syscalls& syscalls();
// The real calls, whatever the table holds now.
const Syscalls& defaultSyscalls();
// Puts every entry of the table back to the real call.
void resetSyscalls();

// Sets one entry by its name (as SQLite's xSetSystemCall does); false for an unknown name.
// A null function puts that entry back to the real call.
bool setSyscall(std::string_view name, void (*function)());
// The entry in force by its name; null for an unknown name.
void (*getSyscall(std::string_view name))();

}  // namespace pgv::platform::portable
