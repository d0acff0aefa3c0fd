// Files over a machine folder (portable backend). POSIX only.
//
// Windows paths are resolved by MachineFolder. Links are never followed to delete or
// overwrite: deleteFile and removeDirectory unlink a link itself, and find reports a link
// with the reparse-point attribute so that tree walkers do not descend into it.

#include "platform/portable/PortableFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "platform/Codepage.h"
#include "platform/portable/PortableFolder.h"
#include "platform/portable/PosixFileSupport.h"
#include "platform/portable/Syscalls.h"

namespace pgv::platform::portable {
namespace {

// A missing file in an existing folder is FileNotFound; a missing folder PathNotFound.
Status missingStatus(const std::string& hostPath) {
  const auto slash = hostPath.rfind('/');
  struct stat st{};
  if (slash != std::string::npos && slash > 0 && syscalls().stat(hostPath.substr(0, slash).c_str(), &st) != 0) {
    return status::PathNotFound;
  }
  return status::FileNotFound;
}


// A set of ASCII characters, looked up by one bit test rather than a search.
struct AsciiSet {
  std::uint64_t bits[2] = {0, 0};
  constexpr explicit AsciiSet(std::string_view members) {
    for (const char c : members) bits[static_cast<unsigned char>(c) >> 6] |= 1ull << (static_cast<unsigned char>(c) & 63);
  }
  constexpr bool holds(char16_t c) const { return c < 0x80 && ((bits[c >> 6] >> (c & 63)) & 1); }
};

// Characters an 8.3 name cannot hold (besides those above 0x7f, U+00E5 among them), and
// those an alias replaces by '_'.
constexpr AsciiSet kNotIn8dot3{std::string_view("*?<>|\"+=,;[] :/\\")};
constexpr AsciiSet kReplacedInAlias{std::string_view("*?<>|\"+=,;[] ~.")};

// Case folding of one code unit: inline for ASCII, where most names live.
char16_t foldUnit(char16_t c) { return c < 0x80 ? static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c + 32 : c) : foldCase(c); }
char16_t upperUnit(char16_t c) {
  return c < 0x80 ? static_cast<char16_t>(c >= 'a' && c <= 'z' ? c - 32 : c) : upperCase(c);
}

bool isInvalidDosChar(char16_t c) { return c > 0x7f || kReplacedInAlias.holds(c); }

template <typename Char>
char16_t unitOf(Char c) {
  return static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(c));
}

template <typename Char>
bool isLegal8dot3(std::basic_string_view<Char> name) {
  if (name.size() > 12) return false;
  if (!name.empty() && name[0] == '.') return name.size() == 1 || (name.size() == 2 && name[1] == '.');
  int dot = -1;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t c = unitOf(name[i]);
    if (c > 0x7f || kNotIn8dot3.holds(c)) return false;
    if (c == u'.') {
      if (dot != -1) return false;
      dot = static_cast<int>(i);
    }
  }
  if (dot == -1) return name.size() <= 8;
  if (dot > 8) return false;
  const auto extLength = static_cast<int>(name.size()) - dot;
  return extLength > 1 && extLength < 5;
}

// Wine's alias of a name given as UTF-16 code units, or as bytes when all of them are
// ASCII (the same units then, without a conversion per entry of a listing).
template <typename Char>
std::string shortNameOf(std::basic_string_view<Char> name) {
  if (name.empty() || isLegal8dot3(name)) return {};
  std::uint16_t hash = 0xbeef;
  for (std::size_t i = 0; i + 1 < name.size(); ++i) {
    hash = static_cast<std::uint16_t>((hash << 3) ^ (hash >> 5) ^ foldUnit(unitOf(name[i])) ^
                                      (foldUnit(unitOf(name[i + 1])) << 8));
  }
  hash = static_cast<std::uint16_t>((hash << 3) ^ (hash >> 5) ^ foldUnit(unitOf(name.back())));
  std::size_t ext = std::string::npos;
  for (std::size_t i = 1; i + 1 < name.size(); ++i) {
    if (name[i] == '.') ext = i;
  }
  static constexpr char kHashChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  std::string out;
  int left = 4;
  for (std::size_t i = 0; left > 0 && i < name.size() && i != ext; --left, ++i) {
    const char16_t c = unitOf(name[i]);
    out += isInvalidDosChar(c) ? '_' : static_cast<char>(upperUnit(c));
  }
  while (left-- >= 0) out += '~';
  out += kHashChars[(hash >> 10) & 0x1f];
  out += kHashChars[(hash >> 5) & 0x1f];
  out += kHashChars[hash & 0x1f];
  if (ext != std::string::npos) {
    out += '.';
    for (std::size_t i = ext + 1; i < name.size() && i < ext + 4; ++i) {
      const char16_t c = unitOf(name[i]);
      out += isInvalidDosChar(c) ? '_' : static_cast<char>(upperUnit(c));
    }
  }
  return out;
}

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The host path of the folder part of a pattern, and the mask.
bool splitPattern(std::string_view pattern, std::string& folder, std::string& mask) {
  const auto cut = pattern.find_last_of("\\/");
  if (cut == std::string_view::npos) return false;
  folder = std::string(pattern.substr(0, cut + 1));
  mask = std::string(pattern.substr(cut + 1));
  return true;
}


bool isDriveRoot(std::string_view folderPart) {
  return folderPart.size() == 3 && folderPart[1] == ':';
}

}  // namespace

PortableFiles::PortableFiles(const MachineFolder& machine, Registry* registry)
    : machine_(machine), registry_(registry) {}

std::string PortableFiles::shortName(const std::string& longName) {
  if (isAscii(longName)) return shortNameOf(std::string_view(longName));
  const std::u16string name = utf8ToUtf16(longName);
  return shortNameOf(std::u16string_view(name));
}

bool PortableFiles::matchMask(std::u16string_view nameView, std::u16string_view maskView) {
  const char16_t* name = nameView.data();
  const char16_t* nameEnd = name + nameView.size();
  const char16_t* mask = maskView.data();
  const char16_t* maskEnd = mask + maskView.size();
  const char16_t* lastJoker = nullptr;
  const char16_t* nextToRetry = nullptr;
  while (name < nameEnd && mask < maskEnd) {
    if (*mask == u'*') {
      ++mask;
      while (mask < maskEnd && *mask == u'*') ++mask;
      if (mask == maskEnd) return true;
      lastJoker = mask;
      while (name < nameEnd && upperCase(*name) != upperCase(*mask)) ++name;
      nextToRetry = name;
    } else if (*mask == u'?') {
      ++mask;
      ++name;
    } else if (upperCase(*mask) == upperCase(*name)) {
      ++mask;
      ++name;
      if (mask == maskEnd) {
        if (name == nameEnd) return true;
        if (lastJoker) mask = lastJoker;
      }
    } else if (lastJoker) {
      mask = lastJoker;
      name = ++nextToRetry;
    } else {
      return false;
    }
  }
  while (mask < maskEnd && (*mask == u'.' || *mask == u'*')) ++mask;
  return name == nameEnd && mask == maskEnd;
}

Status PortableFiles::find(std::string_view pattern, std::vector<FindEntry>& entries) {
  return list(pattern, entries, Detail::Everything);
}

Status PortableFiles::findNames(std::string_view pattern, std::vector<FindEntry>& entries) {
  return list(pattern, entries, Detail::Names);
}

Status PortableFiles::findWithoutStoredAttributes(std::string_view pattern, std::vector<FindEntry>& entries) {
  return list(pattern, entries, Detail::WithoutStoredAttributes);
}

Status PortableFiles::list(std::string_view pattern, std::vector<FindEntry>& entries, Detail detail) {
  const bool details = detail != Detail::Names;
  entries.clear();
  std::string folderPart, mask;
  if (!splitPattern(pattern, folderPart, mask)) return status::FileNotFound;
  std::string folder;
  if (Status s = machine_.resolve(folderPart, folder); s != status::Success) return status::PathNotFound;
  DIR* dir = syscalls().opendir(folder.c_str());
  if (!dir) return errno == ENOTDIR || errno == ENOENT ? status::PathNotFound : fromErrno(errno);
  const std::u16string mask16 = utf8ToUtf16(mask.empty() ? "*" : mask);
  const bool everything = mask16 == u"*";  // the mask of a whole listing matches any name
  const bool root = isDriveRoot(folderPart);
  const std::string folderSlash = folder + "/";
  while (dirent* d = syscalls().readdir(dir)) {
    const std::string name = d->d_name;
    if (root && (name == "." || name == "..")) continue;
    const std::string alias = shortName(name);
    if (!everything && !matchMask(utf8ToUtf16(name), mask16) &&
        (alias.empty() || !matchMask(utf8ToUtf16(alias), mask16))) {
      continue;
    }
    // Relative to the open folder: the kernel need not walk the whole path again. Names
    // alone need no metadata where the folder listing tells files from folders.
    struct stat linkStat{}, targetStat{};
    if (!details && (d->d_type == DT_REG || d->d_type == DT_DIR)) {
      linkStat.st_mode = d->d_type == DT_DIR ? (S_IFDIR | 0755) : (S_IFREG | 0644);
    } else if (syscalls().fstatat(::dirfd(dir), d->d_name, &linkStat, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;
    }
    const bool isLink = S_ISLNK(linkStat.st_mode);
    const bool targetOk = isLink && syscalls().fstatat(::dirfd(dir), d->d_name, &targetStat, 0) == 0;
    FindEntry entry;
    entry.name = name;
    entry.alternateName = alias;
    // The stored hidden and system attributes cost a look-up per entry: names alone skip it.
    entry.attributes = attributesOf(name, linkStat, targetOk ? &targetStat : nullptr) |
                       (detail == Detail::Everything ? storedDosAttributesAt(::dirfd(dir), d->d_name, folderSlash, linkStat)
                                                     : 0);
    entry.size = S_ISREG(linkStat.st_mode) ? static_cast<std::uint64_t>(linkStat.st_size) : 0;
    entry.lastWriteUnix = linkStat.st_mtime;
    entries.push_back(std::move(entry));
  }
  syscalls().closedir(dir);
  sortInFindOrder(entries);
  return entries.empty() ? status::FileNotFound : status::Success;
}

std::uint32_t PortableFiles::attributes(std::string_view path) {
  std::string host;
  if (Status s = machine_.resolve(path, host); s != status::Success) {
    lastError_ = s == status::InvalidName ? s : status::PathNotFound;
    return attr::Invalid;
  }
  struct stat linkStat{}, targetStat{};
  if (syscalls().lstat(host.c_str(), &linkStat) != 0) {
    lastError_ = missingStatus(host);
    return attr::Invalid;
  }
  const bool targetOk = S_ISLNK(linkStat.st_mode) && syscalls().stat(host.c_str(), &targetStat) == 0;
  lastError_ = status::Success;
  std::string name = host.substr(host.rfind('/') + 1);
  return attributesOf(name, linkStat, targetOk ? &targetStat : nullptr) | storedDosAttributes(host, linkStat);
}

Status PortableFiles::setAttributes(std::string_view path, std::uint32_t attributes) {
  std::string host;
  if (Status s = machine_.resolve(path, host); s != status::Success) return s;
  struct stat st{};
  if (syscalls().lstat(host.c_str(), &st) != 0) return missingStatus(host);
  if (S_ISLNK(st.st_mode)) return status::Success;  // a link keeps no attributes of its own
  if (Status stored = storeDosAttributes(host, attributes); stored != status::Success) return stored;
  if (S_ISDIR(st.st_mode)) return status::Success;  // read-only is ignored on folders, as Windows does
  mode_t mode = st.st_mode & 07777;
  if (attributes & attr::ReadOnly) mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
  else if (isReadOnlyMode(mode)) mode |= S_IWUSR;
  return syscalls().chmod(host.c_str(), mode) == 0 ? status::Success : fromErrno(errno);
}

Status PortableFiles::createDirectory(std::string_view path) {
  std::string host;
  if (Status s = machine_.resolve(path, host); s != status::Success) return s;
  if (syscalls().mkdir(host.c_str(), 0755) == 0) return status::Success;
  return errno == ENOENT ? status::PathNotFound : fromErrno(errno);
}

Status PortableFiles::removeDirectory(std::string_view path) {
  std::string host;
  if (Status s = machine_.resolve(path, host); s != status::Success) return s;
  struct stat st{};
  if (syscalls().lstat(host.c_str(), &st) != 0) return missingStatus(host);
  if (S_ISLNK(st.st_mode)) return syscalls().unlink(host.c_str()) == 0 ? status::Success : fromErrno(errno);
  if (!S_ISDIR(st.st_mode)) return status::Directory;
  if (syscalls().rmdir(host.c_str()) == 0) return status::Success;
  return errno == ENOTEMPTY || errno == EEXIST ? status::DirNotEmpty : fromErrno(errno);
}

Status PortableFiles::deleteFile(std::string_view path) {
  std::string host;
  if (Status s = machine_.resolve(path, host); s != status::Success) return s;
  struct stat st{};
  if (syscalls().lstat(host.c_str(), &st) != 0) return missingStatus(host);
  if (S_ISDIR(st.st_mode)) return status::AccessDenied;
  if (!S_ISLNK(st.st_mode) && isReadOnlyMode(st.st_mode)) return status::AccessDenied;
  return syscalls().unlink(host.c_str()) == 0 ? status::Success : fromErrno(errno);
}

Status PortableFiles::moveFile(std::string_view from, std::string_view to, bool replace) {
  std::string source, target;
  if (Status s = machine_.resolve(from, source); s != status::Success) return s;
  if (Status s = machine_.resolve(to, target); s != status::Success) return s;
  struct stat st{};
  if (syscalls().lstat(source.c_str(), &st) != 0) return missingStatus(source);
  if (!replace && syscalls().lstat(target.c_str(), &st) == 0) return status::AlreadyExists;
  return syscalls().rename(source.c_str(), target.c_str()) == 0 ? status::Success : fromErrno(errno);
}

Status PortableFiles::copyFile(std::string_view from, std::string_view to, bool failIfExists) {
  std::string source, target;
  if (Status s = machine_.resolve(from, source); s != status::Success) return s;
  if (Status s = machine_.resolve(to, target); s != status::Success) return s;
  const int in = syscalls().open(source.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (in < 0) return errno == ENOENT ? missingStatus(source) : fromErrno(errno);
  struct stat st{};
  syscalls().fstat(in, &st);
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (failIfExists ? O_EXCL : O_TRUNC);
  const int out = syscalls().open(target.c_str(), flags, st.st_mode & 07777);
  if (out < 0) {
    const int error = errno;
    syscalls().close(in);
    return error == EEXIST ? status::FileExists : fromErrno(error);
  }
  Status result = status::Success;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = syscalls().read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      result = fromErrno(errno);
      break;
    }
    if (syscalls().write(out, buffer, static_cast<std::size_t>(n)) != n) {
      result = fromErrno(errno);
      break;
    }
  }
  syscalls().fchmod(out, st.st_mode & 07777);
  syscalls().close(in);
  syscalls().close(out);
  return result;
}

Status PortableFiles::open(std::string_view path, OpenMode mode, std::unique_ptr<FileHandle>& file) {
  std::string host;
  if (Status s = machine_.resolve(path, host); s != status::Success) return s;
  if (mode == OpenMode::OverwriteExisting) {
    int fd = -1;
    if (Status s = openForOverwriteAt(AT_FDCWD, host.c_str(), fd); s != status::Success) {
      return s == status::FileNotFound ? missingStatus(host) : s;
    }
    file = std::make_unique<PosixFile>(fd);
    return status::Success;
  }
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::Read: flags |= O_RDONLY; break;
    case OpenMode::ReadWrite: flags |= O_RDWR; break;
    case OpenMode::CreateAlways: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case OpenMode::CreateNew: flags |= O_WRONLY | O_CREAT | O_EXCL; break;
    case OpenMode::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    case OpenMode::OverwriteExisting: break;  // opened above
  }
  struct stat st{};
  if (syscalls().stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return status::AccessDenied;
  const int fd = syscalls().open(host.c_str(), flags, 0644);
  if (fd < 0) {
    if (errno == ENOENT) return missingStatus(host);
    return errno == EEXIST ? status::FileExists : fromErrno(errno);
  }
  file = std::make_unique<PosixFile>(fd);
  return status::Success;
}

Status PortableFiles::fileInfo(std::string_view path, FindEntry& info) {
  std::string host;
  if (Status s = machine_.resolve(path, host); s != status::Success) return s;
  struct stat linkStat{}, targetStat{};
  if (syscalls().lstat(host.c_str(), &linkStat) != 0) return missingStatus(host);
  const bool targetOk = S_ISLNK(linkStat.st_mode) && syscalls().stat(host.c_str(), &targetStat) == 0;
  info = FindEntry{};
  info.attributes = attributesOf(host.substr(host.rfind('/') + 1), linkStat, targetOk ? &targetStat : nullptr) |
                    storedDosAttributes(host, linkStat);
  info.size = S_ISREG(linkStat.st_mode) ? static_cast<std::uint64_t>(linkStat.st_size) : 0;
  info.lastWriteUnix = linkStat.st_mtime;
  return status::Success;
}

namespace {

// File systems that write a file's data where its blocks lie and keep it in the device's
// volatile cache until a cache flush, so that one flush makes every completed write of
// the device durable: ext2/3/4, XFS, F2FS, FAT, exFAT, NTFS.
bool flushesWholeDevice(int fd) {
  struct statfs fs{};
  if (syscalls().fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // XFS
    case 0xF2F52010:  // F2FS
    case 0x4D44:      // FAT
    case 0x2011BAB0:  // exFAT
    case 0x5346544E:  // NTFS (ntfs-3g)
    case 0x7366746E:  // NTFS (ntfs3)
      return true;
    default:
      return false;
  }
}

}  // namespace

// Several files of one local file system are put on the disk together: each file's
// write-back is started, then waited for, and one data flush of the last file sends the
// device the cache flush that makes all those completed writes durable. That costs one
// cache flush instead of one per file, and unlike syncfs it never waits for other
// programs' unwritten data. Anywhere else (network and copy-on-write file systems, files
// on several devices) every file is flushed on its own.
Status PortableFiles::flushFiles(std::span<FileHandle* const> handles) {
  if (handles.size() == 1) return handles.front()->flush();
  std::vector<int> fds;
  dev_t device = 0;
  for (FileHandle* handle : handles) {
    const auto* file = dynamic_cast<const PosixFile*>(handle);
    struct stat st{};
    if (!file || syscalls().fstat(file->fd(), &st) != 0 || (!fds.empty() && st.st_dev != device)) {
      fds.clear();
      break;
    }
    fds.push_back(file->fd());
    device = st.st_dev;
  }
  if (!fds.empty() && flushesWholeDevice(fds.front())) {
    for (int fd : fds) syscalls().sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    constexpr unsigned kWriteAndWait =
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    for (int fd : fds) {
      if (syscalls().sync_file_range(fd, 0, 0, kWriteAndWait) != 0) return fromErrno(errno);
    }
    return syscalls().fdatasync(fds.back()) == 0 ? status::Success : fromErrno(errno);
  }
  Status result = status::Success;
  for (FileHandle* handle : handles) {
    if (Status s = handle->flush(); s != status::Success) result = s;
  }
  return result;
}

// syncfs writes back everything of the file system and reports the write-back errors it
// met, so a Success covers every file written there.
Status PortableFiles::flushVolume(std::string_view root) {
  std::string host;
  if (Status s = machine_.resolve(root, host); s != status::Success) return s;
  const int fd = syscalls().open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return errno == ENOENT ? status::PathNotFound : fromErrno(errno);
  const Status result = syscalls().syncfs(fd) == 0 ? status::Success : fromErrno(errno);
  syscalls().close(fd);
  return result;
}

// The folder is found once by its path; from then on its entries are reached from the
// open folder by name.
Status PortableFiles::openFolder(std::string_view path, std::unique_ptr<Folder>& folder) {
  std::string host;
  if (Status s = machine_.resolve(path, host); s != status::Success) return s;
  return openHostFolder(host, std::string(path), folder);
}

std::vector<std::string> PortableFiles::logicalDrives() {
  std::vector<std::string> roots;
  for (char letter : machine_.driveLetters()) roots.push_back(std::string(1, letter) + ":\\");
  return roots;
}

std::uint32_t PortableFiles::driveType(std::string_view root) {
  if (root.empty()) return drivetype::NoRootDir;
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(root[0])));
  if (machine_.driveFolder(letter).empty()) return drivetype::NoRootDir;
  if (!registry_) return drivetype::Fixed;
  HKEY key = 0;
  if (registry_->openKey(HKEY_LOCAL_MACHINE, "Software\\Wine\\Drives", regaccess::QueryValue, key) !=
      status::Success) {
    return drivetype::Fixed;
  }
  char data[32] = {};
  std::uint32_t size = sizeof data - 1;
  std::uint32_t type = 0;
  const std::string name = std::string(1, letter) + ":";
  const Status s = registry_->queryValue(key, name, &type, reinterpret_cast<std::uint8_t*>(data), &size);
  registry_->closeKey(key);
  if (s != status::Success || type != regtype::Sz) return drivetype::Fixed;
  const std::string kind(data);
  if (kind == "cdrom") return drivetype::CdRom;
  if (kind == "floppy") return drivetype::Removable;
  if (kind == "network") return drivetype::Remote;
  if (kind == "ramdisk") return drivetype::RamDisk;
  return drivetype::Fixed;
}

Status PortableFiles::diskFreeSpace(std::string_view root, DiskSpace& space) {
  std::string host;
  if (Status s = machine_.resolve(root, host); s != status::Success) return s;
  struct statvfs vfs{};
  if (syscalls().statvfs(host.c_str(), &vfs) != 0) return fromErrno(errno);
  const std::uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  space.availableToCaller = static_cast<std::uint64_t>(vfs.f_bavail) * unit;
  space.free = space.availableToCaller;  // Wine reports the caller's figure for both
  space.total = static_cast<std::uint64_t>(vfs.f_blocks) * unit;
  return status::Success;
}

std::string PortableFiles::hostPath(std::string_view path) {
  std::string host;
  return machine_.resolve(path, host) == status::Success ? host : std::string();
}

}  // namespace pgv::platform::portable
