#pragma once
// Starting a program from a command line with a window state (VB's Shell, WinExec).
//
// Win32: CreateProcessA with the window state in its start-up information; the program
// runs on its own, nobody waits for it.
// Portable: the programs of a machine folder are Windows programs that cannot run on
// this host, and starting Wine on the machine would let a Wine server write the registry
// behind the program's back. The request goes to the user instead: the skin host shows
// it (its "shell" event with the verb "run"), which is what the platform's shell does.

#include <string_view>

#include "platform/Status.h"

namespace pgv::platform {

class ProgramStart {
 public:
  virtual ~ProgramStart() = default;
  // Starts commandLine (a program path, quoted when it holds blanks, then its arguments)
  // with a window state of ShowWindow (platform::showcmd). Success when it was started
  // or handed on; the failure otherwise (FileNotFound for a missing program).
  [[nodiscard]] virtual Status startCommandLine(std::string_view commandLine, int show) = 0;
};

}  // namespace pgv::platform
