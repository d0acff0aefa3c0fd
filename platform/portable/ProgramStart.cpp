// Portable backend: a machine folder's programs cannot run on the host; a program start
// goes to the platform's shell, which shows it to the user.

#include "platform/ProgramStart.h"

#include "platform/Platform.h"

namespace pgv::platform {
namespace {

class ShellProgramStart : public ProgramStart {
 public:
  explicit ShellProgramStart(Platform& platform) : platform_(platform) {}

  Status start(std::string_view commandLine, int show) override {
    if (commandLine.empty()) return status::InvalidParameter;
    Shell* shell = platform_.shell();
    if (!shell) return status::NotSupported;
    shell->runCommandLine(commandLine, show);
    return status::Success;
  }

 private:
  Platform& platform_;
};

}  // namespace

std::unique_ptr<ProgramStart> openProgramStart(Platform& platform) {
  return std::make_unique<ShellProgramStart>(platform);
}

}  // namespace pgv::platform
