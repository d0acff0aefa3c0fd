#pragma once
// Runs the Linux program once with a command line, no input, and what it printed kept.

#include <string>

namespace pgv::test {

struct ProgramRun {
  int status;  // the exit status, -1 when it did not exit by itself
  std::string out;
  std::string err;
};

// PGV_BINARY_DIR/purgavia with args (a shell's words, quoted as needed); environment goes
// before it on the shell's line ("NAME=value ...", or "env -u NAME ...").
ProgramRun runProgram(const std::string& args, const std::string& environment = "");

}  // namespace pgv::test
