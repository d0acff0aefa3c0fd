#pragma once
// Portable backend only: program starts handed to the skin host (see platform/ProgramStart.h).

#include "platform/ProgramStart.h"

namespace pgv::platform {
class Platform;
}

namespace pgv::platform::portable {

class PortableProgramStart : public ProgramStart {
 public:
  explicit PortableProgramStart(Platform& platform) : platform_(platform) {}
  Status startCommandLine(std::string_view commandLine, int show) override;

 private:
  Platform& platform_;
};

}  // namespace pgv::platform::portable
