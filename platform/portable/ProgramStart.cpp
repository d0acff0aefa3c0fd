// Portable backend: a machine folder has no programs of its own to run (NotSupported).

#include "platform/ProgramStart.h"

namespace pgv::platform {
namespace {

class UnsupportedProgramStart : public ProgramStart {
 public:
  Status start(std::string_view commandLine, int) override {
    return commandLine.empty() ? status::InvalidParameter : status::NotSupported;
  }
};

}  // namespace

std::unique_ptr<ProgramStart> openProgramStart(Platform&) { return std::make_unique<UnsupportedProgramStart>(); }

}  // namespace pgv::platform
