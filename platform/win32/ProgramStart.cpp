// Win32 backend: starting a program with CreateProcessA, without waiting for it.

#include "platform/ProgramStart.h"

#include <string>

#include "platform/win32/Win32Text.h"

namespace pgv::platform {
namespace {

class Win32ProgramStart : public ProgramStart {
 public:
  Status start(std::string_view commandLine, int show) override {
    if (commandLine.empty()) return status::InvalidParameter;
    std::string line = win32::ansi(commandLine);  // CreateProcessA may write into it
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // The flag makes the started program honour wShowWindow, which takes the show value as given.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show);
    PROCESS_INFORMATION process{};
    // With no application name, the program is taken from the first token of the command line.
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
      return static_cast<Status>(::GetLastError());
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return status::Success;
  }
};

}  // namespace

std::unique_ptr<ProgramStart> openProgramStart(Platform&) { return std::make_unique<Win32ProgramStart>(); }

}  // namespace pgv::platform
