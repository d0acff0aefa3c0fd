// purgavia: the main program's entry point and command line.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "shell/CleanCommand.h"
#include "shell/CommandLine.h"
#include "shell/InitMachine.h"
#include "shell/Launcher.h"
#include "shell/PrefixList.h"

namespace {

// Prints the reason, when there is one, after the program's name, then the usage text, all on
// standard error; the result 2 becomes the exit status for any command-line mistake.
int usage(const std::string& reason) {
  if (!reason.empty()) std::fprintf(stderr, "purgavia: %s\n", reason.c_str());
  std::fputs(pgv::shell::kUsage, stderr);
  return 2;
}

// --help and --version answer on standard output, wherever they stand.
std::optional<int> answerQuestions(const std::vector<std::string>& args) {
  // Help is searched through every argument before version is, so "--version --help" prints the
  // help; when neither is present the result is empty and main goes on to the subcommands.
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(pgv::shell::kUsage, stdout);
      std::fputs(pgv::shell::kHelp, stdout);
      return 0;
    }
  }
  for (const std::string& arg : args) {
    if (arg == "--version") {
      std::printf("%s\n", pgv::shell::versionLine().c_str());
      return 0;
    }
  }
  return std::nullopt;
}

// args[0] is "init-machine" itself, so scanning starts at 1; "--demo" may stand before or after
// the folder, any other argument starting with '-' is refused, and a second folder is refused too.
int runInitMachine(const std::vector<std::string>& args) {
  std::string dir;
  bool demo = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--demo") demo = true;
    else if (!args[i].empty() && args[i][0] == '-') return usage("unknown argument \"" + args[i] + "\" of init-machine (purgavia --help lists the arguments)");
    else if (dir.empty()) dir = args[i];
    else return usage("init-machine takes one folder");
  }
  if (dir.empty()) return usage("init-machine needs a folder");
  std::string error;
  // A nonzero result comes with its message in error and is passed on unchanged as the exit
  // status.
  const int rc = pgv::shell::initMachine(dir, demo, error);
  if (rc != 0) std::fprintf(stderr, "purgavia: %s\n", error.c_str());
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  // argv[0] is dropped, so args[0] is the first word the user typed.
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Help and version are answered before any subcommand is recognised, so they work with every
  // subcommand.
  if (const auto answered = answerQuestions(args)) return *answered;
  if (!args.empty() && args[0] == "init-machine") return runInitMachine(args);
  // Only "prefixes" receives the arguments without its own name; "clean" and "profiles" get the
  // whole list, name included.
  if (!args.empty() && args[0] == "prefixes") return pgv::shell::runPrefixesCommand({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "clean") return pgv::shell::runCleanCommand(args);
  if (!args.empty() && args[0] == "profiles") return pgv::shell::runProfilesCommand(args);
  // Anything that is not a subcommand is parsed as launch options; a parse failure prints the
  // parser's message through usage and exits with 2.
  std::string error;
  const auto options = pgv::shell::parseCommandLine(args, error);
  if (!options) return usage(error);
  return pgv::shell::launch(*options);
}
