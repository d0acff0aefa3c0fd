// Win32 backend only: files, folders and drives through kernel32's ANSI functions.

#include "platform/Files.h"

#include <memory>

#include "platform/win32/HostLinks.h"
#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32Text.h"

namespace pgv::platform::win32 {
namespace {

// Owns one open Win32 file handle and closes it when destroyed; copying is deleted so the handle
// is never closed twice.
class Win32File : public FileHandle {
 public:
  explicit Win32File(HANDLE h) : handle_(h) {}
  ~Win32File() override { ::CloseHandle(handle_); }
  Win32File(const Win32File&) = delete;
  Win32File& operator=(const Win32File&) = delete;

  // Reports the count actually written even when the call fails, so a caller can see how much
  // reached the file.
  Status write(const void* data, std::uint32_t size, std::uint32_t& written) override {
    DWORD n = 0;
    const BOOL ok = ::WriteFile(handle_, data, size, &n, nullptr);
    written = n;
    if (!ok) return static_cast<Status>(::GetLastError());
    // A write that succeeds but stores fewer bytes than asked counts as a full disk: asking 4096
    // and getting 1000 returns DiskFull with written set to 1000.
    return n < size ? status::DiskFull : status::Success;
  }
  // A successful read with count 0 means the end of the file; ReadFile does not report that as an
  // error.
  Status read(void* data, std::uint32_t size, std::uint32_t& count) override {
    DWORD n = 0;
    const BOOL ok = ::ReadFile(handle_, data, size, &n, nullptr);
    count = n;
    return ok ? status::Success : static_cast<Status>(::GetLastError());
  }
  // The offset is always taken from the start of the file, never from the current position.
  Status seek(std::uint64_t offset) override {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN) ? status::Success
                                                                : static_cast<Status>(::GetLastError());
  }
  // The result is left untouched when the size cannot be read.
  Status size(std::uint64_t& result) override {
    LARGE_INTEGER s;
    if (!::GetFileSizeEx(handle_, &s)) return static_cast<Status>(::GetLastError());
    result = static_cast<std::uint64_t>(s.QuadPart);
    return status::Success;
  }
  Status flush() override {
    return ::FlushFileBuffers(handle_) ? status::Success : static_cast<Status>(::GetLastError());
  }

 private:
  HANDLE handle_;
};

// Win32 error codes are passed on unchanged as Status values, so Status and GetLastError share one
// numbering.
Status lastStatus() { return static_cast<Status>(::GetLastError()); }

// Under Wine a drive may be the host's root folder; it is never offered as a drive.
bool isHostRootUnderWine(const std::string& root) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  // Only Wine's kernel32 exports wine_get_unix_file_name, so on Windows the lookup yields null and
  // no drive is treated as the host root.
  HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
  auto toUnix = kernel ? reinterpret_cast<UnixName>(reinterpret_cast<void*>(::GetProcAddress(kernel, "wine_get_unix_file_name")))
                       : nullptr;
  if (!toUnix) return false;
  // The Wine export takes a wide string, so the UTF-8 root is converted first.
  const std::u16string wide = utf8ToUtf16(root);
  char* unixName = toUnix(reinterpret_cast<LPCWSTR>(wide.c_str()));
  if (!unixName) return false;
  // The name is copied before the buffer goes back to the process heap.
  const std::string name(unixName);
  ::HeapFree(::GetProcessHeap(), 0, unixName);
  // A drive counts as the host root only when it maps to the Unix root, written as "/" or "//".
  return name == "/" || name == "//";
}

}  // namespace

// The list is emptied first, so a failed search leaves it empty and returns the error from
// FindFirstFileA, such as file not found for a pattern that matches nothing.
Status Win32Files::find(std::string_view pattern, std::vector<FindEntry>& entries) {
  entries.clear();
  WIN32_FIND_DATAA data;
  HANDLE h = ::FindFirstFileA(ansi(pattern).c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return lastStatus();
  do {
    FindEntry e;
    e.name = unicode(data.cFileName);
    e.alternateName = unicode(data.cAlternateFileName);
    e.attributes = data.dwFileAttributes;
    // The two 32-bit halves are joined into one size: high 1 and low 5 give 4294967301.
    e.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    e.lastWriteUnix = fileTimeToUnix(data.ftLastWriteTime);
    entries.push_back(std::move(e));
  } while (::FindNextFileA(h, &data));
  ::FindClose(h);
  return status::Success;
}

std::uint32_t Win32Files::attributes(std::string_view path) {
  const DWORD a = ::GetFileAttributesA(ansi(path).c_str());
  // A failure shows up both as INVALID_FILE_ATTRIBUTES in the result and in lastError_, which is
  // reset to Success on every call that succeeds.
  lastError_ = a == INVALID_FILE_ATTRIBUTES ? lastStatus() : status::Success;
  return a;
}

Status Win32Files::setAttributes(std::string_view path, std::uint32_t attributes) {
  // Under Wine, changing the attributes of a linked entry would change its target, so the check
  // comes before anything is called.
  if (reachedThroughHostLink(path)) return status::AccessDenied;
  // Zero is replaced by FILE_ATTRIBUTE_NORMAL, the value that clears every other attribute.
  return ::SetFileAttributesA(ansi(path).c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL) ? status::Success
                                                                                                   : lastStatus();
}

Status Win32Files::createDirectory(std::string_view path) {
  return ::CreateDirectoryA(ansi(path).c_str(), nullptr) ? status::Success : lastStatus();
}

Status Win32Files::removeDirectory(std::string_view path) {
  if (reachedThroughHostLink(path)) return status::AccessDenied;
  return ::RemoveDirectoryA(ansi(path).c_str()) ? status::Success : lastStatus();
}

Status Win32Files::deleteFile(std::string_view path) {
  if (reachedThroughHostLink(path)) return status::AccessDenied;
  return ::DeleteFileA(ansi(path).c_str()) ? status::Success : lastStatus();
}

Status Win32Files::moveFile(std::string_view from, std::string_view to, bool replace) {
  // Only the source is checked; moving a link entry would act on what it points at.
  if (reachedThroughHostLink(from)) return status::AccessDenied;
  return ::MoveFileExA(ansi(from).c_str(), ansi(to).c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0)
             ? status::Success
             : lastStatus();
}

Status Win32Files::copyFile(std::string_view from, std::string_view to, bool failIfExists) {
  return ::CopyFileA(ansi(from).c_str(), ansi(to).c_str(), failIfExists) ? status::Success : lastStatus();
}

Status Win32Files::open(std::string_view path, OpenMode mode, std::unique_ptr<FileHandle>& file) {
  // These defaults are the Read mode: read access to a file that must already exist.
  DWORD access = GENERIC_READ, creation = OPEN_EXISTING, flags = FILE_ATTRIBUTE_NORMAL;
  switch (mode) {
    case OpenMode::OverwriteExisting: {
      // Overwriting in place: never through a link, never a folder or a device.
      const DWORD a = ::GetFileAttributesA(ansi(path).c_str());
      // A missing file fails here with its own error, so this mode never creates a file.
      if (a == INVALID_FILE_ATTRIBUTES) return lastStatus();
      if ((a & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) ||
          reachedThroughHostLink(path)) {
        return status::AccessDenied;
      }
      access = GENERIC_WRITE;
      // The entry itself is opened, not a target it might point at; creation stays OPEN_EXISTING,
      // so the file must still exist when CreateFileA runs.
      flags |= FILE_FLAG_OPEN_REPARSE_POINT;
      break;
    }
    case OpenMode::Read: break;
    case OpenMode::ReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    case OpenMode::CreateAlways: access = GENERIC_WRITE; creation = CREATE_ALWAYS; break;
    case OpenMode::CreateNew: access = GENERIC_WRITE; creation = CREATE_NEW; break;
    // FILE_APPEND_DATA without GENERIC_WRITE makes every write go to the end of the file whatever
    // the seek position; OPEN_ALWAYS creates the file when it is missing.
    case OpenMode::Append: access = FILE_APPEND_DATA; creation = OPEN_ALWAYS; break;
  }
  // Read and write sharing lets other handles to the same file stay open while this one is in use.
  HANDLE h = ::CreateFileA(ansi(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, creation, flags,
                           nullptr);
  if (h == INVALID_HANDLE_VALUE) return lastStatus();
  // The new handle object owns the handle from here on and closes it when it is destroyed.
  file = std::make_unique<Win32File>(h);
  return status::Success;
}

Status Win32Files::fileInfo(std::string_view path, FindEntry& info) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExA(ansi(path).c_str(), GetFileExInfoStandard, &data)) return lastStatus();
  // Resetting first leaves the name fields empty, since this call reports no names.
  info = FindEntry{};
  info.attributes = data.dwFileAttributes;
  // Folders and reparse points report size 0; only plain files carry their size.
  const bool plainFile = !(data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
  info.size = plainFile ? (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow : 0;
  info.lastWriteUnix = fileTimeToUnix(data.ftLastWriteTime);
  return status::Success;
}

// Windows has no cheaper way than one FlushFileBuffers per file.
Status Win32Files::flushFiles(std::span<FileHandle* const> files) {
  Status result = status::Success;
  for (FileHandle* file : files) {
    // Every file is flushed even after a failure, and the first failing status is the one
    // returned: statuses Success, X, Y give X.
    if (Status s = file->flush(); s != status::Success && result == status::Success) result = s;
  }
  return result;
}

std::vector<std::string> Win32Files::logicalDrives() {
  char buffer[512] = {};
  // Passing one byte less than the buffer keeps its last byte zero, so the walk below always meets
  // an empty string that ends the list.
  const DWORD n = ::GetLogicalDriveStringsA(sizeof buffer - 1, buffer);
  std::vector<std::string> roots;
  // The buffer holds roots separated by NULs, such as "C:\", NUL, "D:\", NUL, NUL; each step moves
  // past one root and its NUL.
  for (const char* p = buffer; p < buffer + n && *p; p += std::char_traits<char>::length(p) + 1) {
    std::string root(p);
    if (!isHostRootUnderWine(root)) roots.push_back(root);
  }
  return roots;
}

std::uint32_t Win32Files::driveType(std::string_view root) {
  const std::string r(root);
  // The host root is reported as having no root folder, which matches logicalDrives leaving it
  // out.
  if (isHostRootUnderWine(r)) return drivetype::NoRootDir;
  return ::GetDriveTypeA(ansi(root).c_str());
}

Status Win32Files::diskFreeSpace(std::string_view root, DiskSpace& space) {
  ULARGE_INTEGER available, total, free;
  if (!::GetDiskFreeSpaceExA(ansi(root).c_str(), &available, &total, &free)) return lastStatus();
  // availableToCaller can be lower than free where disk quotas limit the calling user.
  space.availableToCaller = available.QuadPart;
  space.total = total.QuadPart;
  space.free = free.QuadPart;
  return status::Success;
}

// On Windows, program paths and host paths are the same, so the path is returned unchanged.
std::string Win32Files::hostPath(std::string_view path) { return std::string(path); }

}  // namespace pgv::platform::win32
