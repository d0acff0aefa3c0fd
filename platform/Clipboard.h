#pragma once
// The system clipboard. Reached through openClipboard(); one implementation per backend.
//
// Windows: the clipboard of the Windows session.
// Machine folder: the clipboard of the Linux desktop the program runs on, where there is
// one (a display named by WAYLAND_DISPLAY or DISPLAY, reached with wl-copy, xsel or xclip);
// without a display there is no clipboard, and emptying it succeeds without doing anything.

#include <memory>

#include "platform/Status.h"

namespace pgv::platform {

class Platform;

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // OpenClipboard(no owner), EmptyClipboard, CloseClipboard. AccessDenied when another
  // program holds the clipboard open; NotSupported when a desktop's clipboard cannot be
  // reached (no tool installed).
  [[nodiscard]] virtual Status empty() = 0;
};

std::unique_ptr<Clipboard> openClipboard(Platform& platform);

}  // namespace pgv::platform
