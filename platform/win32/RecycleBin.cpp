// Win32 backend only: the shell's recycle bins.

#include "platform/RecycleBin.h"

#include "platform/win32/Win32RecycleBin.h"
#include "platform/win32/Win32Text.h"
#include <shellapi.h>

namespace pgv::platform::win32 {

Status Win32RecycleBin::emptyAll() {
  const HRESULT hr = ::SHEmptyRecycleBinA(nullptr, nullptr, SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND);
  if (SUCCEEDED(hr)) return status::Success;
  // An empty bin is no failure; the shell reports it with E_UNEXPECTED or S_FALSE.
  if (hr == E_UNEXPECTED) return status::Success;
  return HRESULT_FACILITY(hr) == FACILITY_WIN32 ? static_cast<Status>(HRESULT_CODE(hr)) : status::NotSupported;
}

void Win32RecycleBin::updateIcon() {
  // The import libraries do not declare it; every shell32 since Windows 95 exports it.
  using UpdateIcon = void(WINAPI*)();
  HMODULE shell32 = ::GetModuleHandleA("shell32.dll");
  if (!shell32) shell32 = ::LoadLibraryA("shell32.dll");
  if (!shell32) return;
  if (auto update = reinterpret_cast<UpdateIcon>(reinterpret_cast<void*>(::GetProcAddress(shell32, "SHUpdateRecycleBinIcon")))) {
    update();
  }
}

}  // namespace pgv::platform::win32
