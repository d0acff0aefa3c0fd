// POSIX pieces shared by the portable file calls.

#include "platform/portable/PosixFileSupport.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "platform/Codepage.h"
#include "platform/portable/Syscalls.h"

namespace pgv::platform::portable {

Status fromErrno(int error) {
  switch (error) {
    case ENOENT: return status::FileNotFound;
    case ENOTDIR: return status::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return status::AccessDenied;
    case EEXIST: return status::AlreadyExists;
    case ENOTEMPTY: return status::DirNotEmpty;
    case ENOSPC:
    case EDQUOT: return status::DiskFull;
    case ENAMETOOLONG: return status::InvalidName;
    case EBUSY: return status::SharingViolation;
    case ENOMEM: return status::NotEnoughMemory;
    default: return status::WriteFault;
  }
}


bool isReadOnlyMode(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

std::uint32_t attributesOf(const std::string& name, const struct stat& linkStat, const struct stat* target) {
  std::uint32_t a = 0;
  if (S_ISLNK(linkStat.st_mode)) {
    a |= attr::ReparsePoint;
    if (target && S_ISDIR(target->st_mode)) a |= attr::Directory;
  } else if (S_ISDIR(linkStat.st_mode)) {
    a |= attr::Directory;
  }
  if (!(a & attr::Directory)) a |= attr::Archive;
  const struct stat& mode = target ? *target : linkStat;
  if (!S_ISDIR(mode.st_mode) && isReadOnlyMode(mode.st_mode)) a |= attr::ReadOnly;
  if (name.size() > 1 && name[0] == '.' && name != "..") a |= attr::Hidden;
  return a;
}

// The hidden and system attributes live where Wine keeps them: in the extended attribute
// "user.DOSATTRIB" of the file, as Samba's ASCII form "0x<hex>". Links carry none.
constexpr const char* kDosAttributeName = "user.DOSATTRIB";
constexpr std::uint32_t kStoredAttributes = attr::Hidden | attr::System;

namespace {

// Samba's form of the attributes, as read into data.
std::uint32_t parseDosAttributes(const char* data, ssize_t length) {
  if (length < 3 || data[0] != '0' || (data[1] != 'x' && data[1] != 'X')) return 0;
  char* end = nullptr;
  const unsigned long value = std::strtoul(data + 2, &end, 16);
  if (end != data + length) return 0;
  return static_cast<std::uint32_t>(value) & kStoredAttributes;
}

// getxattrat (Linux 6.13): an extended attribute of an entry of an open folder. glibc has
// no wrapper for it yet; its number is the same on every architecture.
constexpr long kGetxattratCall = 464;
struct XattrArgs {
  std::uint64_t value;
  std::uint32_t size;
  std::uint32_t flags;
};
std::atomic<bool> kernelHasGetxattrat{true};

}  // namespace

std::uint32_t storedDosAttributes(const std::string& hostPath, const struct stat& linkStat) {
  if (S_ISLNK(linkStat.st_mode)) return 0;
  char data[32] = {};
  const ssize_t length = ::lgetxattr(hostPath.c_str(), kDosAttributeName, data, sizeof data - 1);
  return parseDosAttributes(data, length);
}

std::uint32_t storedDosAttributesAt(int folder, const char* name, const std::string& hostFolder,
                                    const struct stat& linkStat) {
  if (S_ISLNK(linkStat.st_mode)) return 0;
  if (kernelHasGetxattrat.load(std::memory_order_relaxed)) {
    char data[32] = {};
    XattrArgs args{reinterpret_cast<std::uintptr_t>(data), sizeof data - 1, 0};
    const long length = ::syscall(kGetxattratCall, folder, name, AT_SYMLINK_NOFOLLOW, kDosAttributeName, &args,
                                  sizeof args);
    if (length >= 0 || (errno != ENOSYS && errno != EPERM && errno != EINVAL)) {
      return parseDosAttributes(data, static_cast<ssize_t>(length));
    }
    // An older kernel, or a sandbox that filters calls it does not know: the whole path
    // it is, from now on.
    kernelHasGetxattrat.store(false, std::memory_order_relaxed);
  }
  return storedDosAttributes(hostFolder + name, linkStat);
}

Status storeDosAttributes(const std::string& hostPath, std::uint32_t attributes) {
  attributes &= kStoredAttributes;
  if (attributes == 0) {
    if (::removexattr(hostPath.c_str(), kDosAttributeName) == 0 || errno == ENODATA || errno == ENOTSUP) {
      return status::Success;
    }
    return fromErrno(errno);
  }
  char data[16];
  const int length = std::snprintf(data, sizeof data, "0x%x", static_cast<unsigned>(attributes));
  if (::setxattr(hostPath.c_str(), kDosAttributeName, data, static_cast<std::size_t>(length), 0) == 0) {
    return status::Success;
  }
  // A file system without extended attributes keeps the attributes it can (read-only).
  return errno == ENOTSUP ? status::Success : fromErrno(errno);
}

// Opens a regular file for overwriting in place: a link is never followed (O_NOFOLLOW) and
// a FIFO or a device never opened for good (O_NONBLOCK keeps a FIFO from blocking the open).
Status openForOverwriteAt(int folder, const char* name, int& fd) {
  fd = syscalls().openat(folder, name, O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
  if (fd < 0) {
    if (errno == ENOENT) return status::FileNotFound;
    // ELOOP: a link; ENXIO: a FIFO without a reader or a device that is not there.
    return errno == ELOOP || errno == ENXIO ? status::AccessDenied : fromErrno(errno);
  }
  struct stat st{};
  if (syscalls().fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
    syscalls().close(fd);
    fd = -1;
    return status::AccessDenied;
  }
  return status::Success;
}

namespace {

// Sorts entries by keys made once per entry, not once per comparison: "." and ".." first,
// then by the upper-cased name.
template <typename Upper>
void sortByKeys(std::vector<FindEntry>& entries) {
  struct Key {
    int rank;
    Upper upper;
    std::size_t index;
  };
  std::vector<Key> keys;
  keys.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& n = entries[i].name;
    Upper upper;
    if constexpr (std::is_same_v<Upper, std::string>) {
      upper = n;
      for (char& c : upper) c = static_cast<char>(upperCase(static_cast<char16_t>(c)));
    } else {
      upper = utf8ToUtf16(n);
      for (char16_t& c : upper) c = upperCase(c);
    }
    keys.push_back({n == "." ? 0 : n == ".." ? 1 : 2, std::move(upper), i});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.upper < b.upper;
  });
  std::vector<FindEntry> sorted;
  sorted.reserve(entries.size());
  for (const Key& key : keys) sorted.push_back(std::move(entries[key.index]));
  entries = std::move(sorted);
}

}  // namespace

void sortInFindOrder(std::vector<FindEntry>& entries) {
  // Windows order: by upper-cased UTF-16 code units. Names all in ASCII compare the same
  // by their bytes, without a UTF-16 copy of each.
  const bool ascii = std::all_of(entries.begin(), entries.end(), [](const FindEntry& entry) {
    return std::all_of(entry.name.begin(), entry.name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  });
  if (ascii) sortByKeys<std::string>(entries);
  else sortByKeys<std::u16string>(entries);
}

}  // namespace pgv::platform::portable
