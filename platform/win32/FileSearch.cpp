// Win32 backend only: the Windows file search through FindFirstFileA / FindNextFileA /
// FindClose, with the rules FileSearch.h adds: absolute paths only, no device paths,
// and never the drive that Wine maps to the host's root folder.

#include "platform/FileSearch.h"

#include <cctype>
#include <map>
#include <string>

#include "platform/win32/Win32Text.h"

namespace pgv::platform {
namespace {

using win32::ansi;

constexpr DWORD kSkipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

bool hasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// The errors of a search that ran and found nothing.
bool meansNothingFound(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_NO_MORE_FILES:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY: return true;
    default: return false;
  }
}

// Under Wine a drive may be the host's root folder (wine_get_unix_file_name says so);
// on Windows the function does not exist and no drive is.
bool isHostRootDrive(char letter) {
  using UnixName = char*(CDECL*)(LPCWSTR);
  HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
  auto toUnix = kernel ? reinterpret_cast<UnixName>(
                             reinterpret_cast<void*>(::GetProcAddress(kernel, "wine_get_unix_file_name")))
                       : nullptr;
  if (!toUnix) return false;
  const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', 0};
  char* unixName = toUnix(root);
  if (!unixName) return false;
  const std::string name(unixName);
  ::HeapFree(::GetProcessHeap(), 0, unixName);
  return name == "/" || name == "//";
}

class Win32FileSearch : public FileSearch {
 public:
  Status findOrdinaryFile(std::string_view pattern) override {
    const bool drivePath = pattern.size() >= 3 && std::isalpha(static_cast<unsigned char>(pattern[0])) &&
                           pattern[1] == ':' && (pattern[2] == '\\' || pattern[2] == '/');
    const bool uncPath = pattern.size() > 2 && (pattern[0] == '\\' || pattern[0] == '/') &&
                         (pattern[1] == '\\' || pattern[1] == '/') && pattern[2] != '?' && pattern[2] != '.';
    if (!drivePath && !uncPath) return status::FileNotFound;
    const auto cut = pattern.find_last_of("\\/");
    if (cut + 1 == pattern.size() || hasWildcard(pattern.substr(0, cut))) return status::FileNotFound;
    if (drivePath && hostRoot(pattern[0])) return status::FileNotFound;

    WIN32_FIND_DATAA data;
    HANDLE h = ::FindFirstFileA(ansi(pattern).c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      return meansNothingFound(error) ? status::FileNotFound : static_cast<Status>(error);
    }
    Status result = status::FileNotFound;
    do {
      if ((data.dwFileAttributes & kSkipped) == 0) {
        result = status::Success;
        break;
      }
    } while (::FindNextFileA(h, &data));
    ::FindClose(h);
    return result;
  }

 private:
  bool hostRoot(char letter) {
    const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    auto known = hostRoots_.find(key);
    if (known == hostRoots_.end()) known = hostRoots_.emplace(key, isHostRootDrive(key)).first;
    return known->second;
  }

  std::map<char, bool> hostRoots_;  // drive letter -> maps to the host's root
};

}  // namespace

std::unique_ptr<FileSearch> openFileSearch(Files& files) {
  (void)files;
  return std::make_unique<Win32FileSearch>();
}

}  // namespace pgv::platform
