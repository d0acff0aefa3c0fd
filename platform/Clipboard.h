#pragma once
// The system clipboard (OpenClipboard, EmptyClipboard, CloseClipboard).
//
// Win32: the clipboard of the Windows session.
// Portable: the clipboard of the Linux desktop the program runs on, where there is one
// (a display named by WAYLAND_DISPLAY or DISPLAY and one of the tools wl-copy, xsel or
// xclip to reach it); without a display there is no clipboard and nothing happens.

#include "platform/Status.h"

namespace pgv::platform {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Removes whatever the clipboard holds. Success also when there is no clipboard to
  // empty (no display); NotSupported when a display exists but cannot be reached.
  [[nodiscard]] virtual Status empty() = 0;
};

}  // namespace pgv::platform
