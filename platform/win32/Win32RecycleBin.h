#pragma once
// Win32 backend only: the RecycleBin interface over shell32.

#include "platform/RecycleBin.h"

namespace pgv::platform::win32 {

class Win32RecycleBin : public RecycleBin {
 public:
  Status emptyAll() override;
  void updateIcon() override;
};

}  // namespace pgv::platform::win32
