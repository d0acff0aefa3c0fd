#pragma once
// Win32 backend only: the type-library reader over oleaut32.

#include "platform/TypeLibReader.h"

namespace pgv::platform::win32 {

class Win32TypeLibReader : public TypeLibReader {
 public:
  [[nodiscard]] Status open(std::string_view file, TypeLibInfo& info) override;
};

}  // namespace pgv::platform::win32
