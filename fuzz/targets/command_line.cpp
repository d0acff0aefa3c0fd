// The program's command line: the input is the arguments, separated by NUL bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/FuzzMachine.h"
#include "shell/CommandLine.h"

// Each NUL ends an argument, so two NULs in a row give an empty one: "a\0\0b" gives "a", "", "b".
// Text after the last NUL still counts, but a trailing NUL adds no empty argument.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  std::string current;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  if (!current.empty()) args.push_back(current);
  std::string error;
  const auto line = pgv::shell::parseCommandLine(args, error);
  // A refusal must carry a reason, and a line that is accepted must never have a negative port.
  if (!line && error.empty()) pgv::fuzz::fail("a command line refused without a reason");
  if (line && line->port < 0) pgv::fuzz::fail("a negative port accepted");
  return 0;
}
