#pragma once
// The system clipboard. Reached through openClipboard(); one implementation per backend.
//
// Backends today: Windows empties the real clipboard; the machine folder has no clipboard
// of its own yet and answers NotSupported.

#include <memory>

#include "platform/Status.h"

namespace pgv::platform {

class Platform;

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // OpenClipboard(no owner), EmptyClipboard, CloseClipboard. AccessDenied when another
  // program holds the clipboard open.
  [[nodiscard]] virtual Status empty() = 0;
};

std::unique_ptr<Clipboard> openClipboard(Platform& platform);

}  // namespace pgv::platform
