// Runs the Linux program once with a command line, no input, and what it printed kept.

#include "tests/support/ProgramRun.h"

#include <sys/wait.h>

#include <cstdlib>

#include "tests/support/TempDir.h"

namespace pgv::test {

ProgramRun runProgram(const std::string& args, const std::string& environment) {
  TempDir scratch;
  const std::string command = environment + " " + std::string(PGV_BINARY_DIR) + "/purgavia " + args + " >" +
                              (scratch / "out") + " 2>" + (scratch / "err") + " </dev/null";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readHostFile(scratch / "out"), readHostFile(scratch / "err")};
}

}  // namespace pgv::test
