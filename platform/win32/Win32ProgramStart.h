#pragma once
// Win32 backend only: the ProgramStart interface over kernel32.

#include "platform/ProgramStart.h"

namespace pgv::platform::win32 {

class Win32ProgramStart : public ProgramStart {
 public:
  Status startCommandLine(std::string_view commandLine, int show) override;
};

}  // namespace pgv::platform::win32
