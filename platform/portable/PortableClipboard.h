#pragma once
// Portable backend only: the Linux desktop's clipboard (see platform/Clipboard.h).

#include "platform/Clipboard.h"

namespace pgv::platform::portable {

class PortableClipboard : public Clipboard {
 public:
  Status empty() override;
};

}  // namespace pgv::platform::portable
