#pragma once
// Starting a program from a command line (an uninstaller, the updater) with a window
// state, without waiting for it. Reached through openProgramStart(); one implementation
// per backend.
//
// Backends today: Windows starts the program (CreateProcessA); the machine folder answers
// NotSupported: it has no programs of its own to run.

#include <memory>
#include <string_view>

#include "platform/Status.h"

namespace pgv::platform {

class Platform;

class ProgramStart {
 public:
  virtual ~ProgramStart() = default;
  // Starts commandLine (a program path, quoted when it holds blanks, and its arguments)
  // with the ShowWindow code show (platform/Shell.h showcmd). Success once the program
  // runs; FileNotFound / PathNotFound when there is no such program; InvalidParameter for
  // an empty command line.
  [[nodiscard]] virtual Status start(std::string_view commandLine, int show) = 0;
};

std::unique_ptr<ProgramStart> openProgramStart(Platform& platform);

}  // namespace pgv::platform
