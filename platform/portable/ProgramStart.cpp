// Program starts on the portable backend: the skin host shows them to the user.

#include "platform/portable/PortableProgramStart.h"

#include "platform/Platform.h"

namespace pgv::platform::portable {

Status PortableProgramStart::startCommandLine(std::string_view commandLine, int show) {
  Shell* shell = platform_.shell();
  if (!shell) return status::NotSupported;
  shell->runCommandLine(commandLine, show);
  return status::Success;
}

}  // namespace pgv::platform::portable
