// Win32 backend only: starting a command line with a window state.

#include "platform/ProgramStart.h"

#include <vector>

#include "platform/win32/Win32ProgramStart.h"
#include "platform/win32/Win32Text.h"

namespace pgv::platform::win32 {

Status Win32ProgramStart::startCommandLine(std::string_view commandLine, int show) {
  // CreateProcessA may write into the command line, so it gets its own copy.
  const std::string text = ansi(commandLine);
  std::vector<char> line(text.begin(), text.end());
  line.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return static_cast<Status>(::GetLastError());
  }
  // Nobody waits for the program; it runs on its own.
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return status::Success;
}

}  // namespace pgv::platform::win32
