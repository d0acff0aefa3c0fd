// Win32 backend only: the clipboard of the Windows session.

#include "platform/Clipboard.h"

#include "platform/win32/Win32Clipboard.h"
#include "platform/win32/Win32Text.h"

namespace pgv::platform::win32 {

Status Win32Clipboard::empty() {
  // No owner window: the clipboard stays empty rather than owned by the program.
  if (!::OpenClipboard(nullptr)) return static_cast<Status>(::GetLastError());
  const BOOL emptied = ::EmptyClipboard();
  const Status result = emptied ? status::Success : static_cast<Status>(::GetLastError());
  ::CloseClipboard();
  return result;
}

}  // namespace pgv::platform::win32
