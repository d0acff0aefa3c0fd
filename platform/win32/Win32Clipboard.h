#pragma once
// Win32 backend only: the Clipboard interface over user32.

#include "platform/Clipboard.h"

namespace pgv::platform::win32 {

class Win32Clipboard : public Clipboard {
 public:
  Status empty() override;
};

}  // namespace pgv::platform::win32
