// An open folder of a machine folder (portable backend). POSIX only.
//
// Every entry is reached from the open folder by its name alone: a name that is a link
// is unlinked, never followed, and a folder swapped for a link after the listing is
// refused when it is opened. Attributes are read and written through /proc/self/fd, so
// that they too go to the very entry that was checked.

#include "platform/portable/PortableFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/Codepage.h"
#include "platform/portable/PortableFiles.h"
#include "platform/portable/PosixFileSupport.h"
#include "platform/portable/Syscalls.h"

namespace pgv::platform::portable {
namespace {

std::string procPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Closes a descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) syscalls().close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

Status openFolderAt(int parent, const char* name, int& fd) {
  fd = syscalls().openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
  if (fd >= 0) return status::Success;
  if (errno == ENOENT) return status::PathNotFound;
  // ELOOP: a link; ENOTDIR: a file.
  return errno == ELOOP || errno == ENOTDIR ? status::AccessDenied : fromErrno(errno);
}

class PortableFolder : public Folder {
 public:
  PortableFolder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PortableFolder() override { syscalls().close(fd_); }
  PortableFolder(const PortableFolder&) = delete;
  PortableFolder& operator=(const PortableFolder&) = delete;

  const std::string& path() const override { return path_; }

  Status list(std::vector<FindEntry>& entries) override {
    entries.clear();
    const int listing = syscalls().openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (listing < 0) return fromErrno(errno);
    DIR* dir = syscalls().fdopendir(listing);
    if (!dir) {
      syscalls().close(listing);
      return fromErrno(errno);
    }
    const std::string self = procPath(fd_) + "/";
    while (dirent* d = syscalls().readdir(dir)) {
      const std::string name = d->d_name;
      if (name == "." || name == "..") continue;
      struct stat linkStat{}, targetStat{};
      if (syscalls().fstatat(fd_, d->d_name, &linkStat, AT_SYMLINK_NOFOLLOW) != 0) continue;
      const bool targetOk = S_ISLNK(linkStat.st_mode) && syscalls().fstatat(fd_, d->d_name, &targetStat, 0) == 0;
      FindEntry entry;
      entry.name = name;
      entry.alternateName = PortableFiles::shortName(name);
      entry.attributes = attributesOf(name, linkStat, targetOk ? &targetStat : nullptr) |
                         storedDosAttributesAt(fd_, d->d_name, self, linkStat);
      entry.size = S_ISREG(linkStat.st_mode) ? static_cast<std::uint64_t>(linkStat.st_size) : 0;
      entry.lastWriteUnix = linkStat.st_mtime;
      entries.push_back(std::move(entry));
    }
    syscalls().closedir(dir);
    sortInFindOrder(entries);
    return status::Success;
  }

  Status openFolder(std::string_view name, std::unique_ptr<Folder>& folder) override {
    const std::string actual = actualName(name);
    int fd = -1;
    if (const Status s = openFolderAt(fd_, actual.c_str(), fd); s != status::Success) return s;
    folder = std::make_unique<PortableFolder>(fd, childPath(path_, actual));
    return status::Success;
  }

  Status openForOverwrite(std::string_view name, std::unique_ptr<FileHandle>& file) override {
    int fd = -1;
    if (const Status s = openForOverwriteAt(fd_, actualName(name).c_str(), fd); s != status::Success) return s;
    file = std::make_unique<PosixFile>(fd);
    return status::Success;
  }

  // The entry is pinned with O_PATH first, so the attributes go to what was looked at.
  Status setAttributes(std::string_view name, std::uint32_t attributes) override {
    Descriptor entry(syscalls().openat(fd_, actualName(name).c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC, 0));
    if (entry.get() < 0) return errno == ENOENT ? status::FileNotFound : fromErrno(errno);
    struct stat st{};
    if (syscalls().fstat(entry.get(), &st) != 0) return fromErrno(errno);
    if (S_ISLNK(st.st_mode)) return status::Success;  // a link keeps no attributes of its own
    const std::string pinned = procPath(entry.get());
    if (Status stored = storeDosAttributes(pinned, attributes); stored != status::Success) return stored;
    if (S_ISDIR(st.st_mode)) return status::Success;  // read-only is ignored on folders, as Windows does
    mode_t mode = st.st_mode & 07777;
    if (attributes & attr::ReadOnly) mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    else if (isReadOnlyMode(mode)) mode |= S_IWUSR;
    return syscalls().chmod(pinned.c_str(), mode) == 0 ? status::Success : fromErrno(errno);
  }

  Status deleteFile(std::string_view name) override {
    const std::string actual = actualName(name);
    struct stat st{};
    if (syscalls().fstatat(fd_, actual.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return status::FileNotFound;
    if (S_ISDIR(st.st_mode)) return status::AccessDenied;
    if (!S_ISLNK(st.st_mode) && isReadOnlyMode(st.st_mode)) return status::AccessDenied;
    return syscalls().unlinkat(fd_, actual.c_str(), 0) == 0 ? status::Success : fromErrno(errno);
  }

  Status removeDirectory(std::string_view name) override {
    const std::string actual = actualName(name);
    struct stat st{};
    if (syscalls().fstatat(fd_, actual.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return status::FileNotFound;
    if (S_ISLNK(st.st_mode)) return syscalls().unlinkat(fd_, actual.c_str(), 0) == 0 ? status::Success : fromErrno(errno);
    if (!S_ISDIR(st.st_mode)) return status::Directory;
    if (syscalls().unlinkat(fd_, actual.c_str(), AT_REMOVEDIR) == 0) return status::Success;
    return errno == ENOTEMPTY || errno == EEXIST ? status::DirNotEmpty : fromErrno(errno);
  }

 private:
  // The name as it is on the disk: name itself when it is there, else the entry that
  // equals it without regard to case (Windows names are not case-sensitive), else name.
  std::string actualName(std::string_view name) const {
    std::string exact(name);
    struct stat st{};
    if (syscalls().fstatat(fd_, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) return exact;
    const int listing = syscalls().openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (listing < 0) return exact;
    DIR* dir = syscalls().fdopendir(listing);
    if (!dir) {
      syscalls().close(listing);
      return exact;
    }
    const std::u16string wanted = utf8ToUtf16(exact);
    std::string found = exact;
    while (dirent* d = syscalls().readdir(dir)) {
      if (compareNoCase(utf8ToUtf16(d->d_name), wanted) == 0) {
        found = d->d_name;
        break;
      }
    }
    syscalls().closedir(dir);
    return found;
  }

  int fd_;
  std::string path_;
};

}  // namespace

Status openHostFolder(const std::string& host, std::string windowsPath, std::unique_ptr<Folder>& folder) {
  int fd = -1;
  if (const Status s = openFolderAt(AT_FDCWD, host.c_str(), fd); s != status::Success) return s;
  folder = std::make_unique<PortableFolder>(fd, std::move(windowsPath));
  return status::Success;
}

}  // namespace pgv::platform::portable
