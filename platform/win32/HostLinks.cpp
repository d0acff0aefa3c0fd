// Win32 backend only: links of the host's file system seen through Wine.

#include "platform/win32/HostLinks.h"

#include <string>

#include "platform/Codepage.h"
#include "platform/win32/Win32Text.h"

namespace pgv::platform::win32 {
namespace {

// The final path of a file or folder (links and short names resolved), or "" when it
// does not open.
std::wstring finalPathOf(const std::wstring& path) {
  HANDLE h = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::wstring result(MAX_PATH, L'\0');
  DWORD length = ::GetFinalPathNameByHandleW(h, result.data(), static_cast<DWORD>(result.size()), FILE_NAME_NORMALIZED);
  if (length >= result.size()) {
    result.resize(length + 1);
    length = ::GetFinalPathNameByHandleW(h, result.data(), static_cast<DWORD>(result.size()), FILE_NAME_NORMALIZED);
  }
  ::CloseHandle(h);
  result.resize(length < result.size() ? length : 0);
  return result;
}

std::wstring wide(std::string_view utf8) {
  const std::u16string text = utf8ToUtf16(utf8);
  return std::wstring(text.begin(), text.end());
}

}  // namespace

bool runsUnderWine() {
  static const bool wine = [] {
    HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
    return kernel && ::GetProcAddress(kernel, "wine_get_unix_file_name") != nullptr;
  }();
  return wine;
}

bool reachedThroughHostLink(std::string_view path) {
  if (!runsUnderWine()) return false;
  while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  const auto cut = path.find_last_of("\\/");
  if (cut == std::string_view::npos || cut + 1 >= path.size()) return false;
  const std::wstring widePath = wide(path);
  // The entry's own name in its folder: the long name also where the path gives the short.
  WIN32_FIND_DATAW entry;
  HANDLE found = ::FindFirstFileW(widePath.c_str(), &entry);
  if (found == INVALID_HANDLE_VALUE) return false;
  ::FindClose(found);
  const std::wstring item = finalPathOf(widePath);
  // The folder part keeps its separator where it is a drive root ("C:\").
  const std::string_view folderPart = path.substr(0, cut == 2 && path[1] == ':' ? cut + 1 : cut);
  std::wstring expected = finalPathOf(wide(folderPart));
  if (item.empty() || expected.empty()) return false;
  if (expected.back() != L'\\') expected += L'\\';
  expected += entry.cFileName;
  return ::CompareStringOrdinal(item.c_str(), static_cast<int>(item.size()), expected.c_str(),
                                static_cast<int>(expected.size()), TRUE) != CSTR_EQUAL;
}

}  // namespace pgv::platform::win32
