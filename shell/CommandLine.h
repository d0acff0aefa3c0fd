/*
 * Declares the program's options as a CommandLine value, the parser that fills one from the
 * argument list, the lookup of the default machine folder, and the usage, help and version texts.
 * parseCommandLine yields either a filled CommandLine or nullopt with a one-line reason in error.
 * defaultMachineFolder is handed its environment lookup as a function, so callers choose where
 * variables come from. kHelp is the text printed after kUsage for --help.
 */
#pragma once
// The program's command line (besides the init-machine verb):
//   purgavia [--machine DIR] [--skin web|stdio] [--port N] [--no-browser]
//            [--timers real|manual] [--clock YYYY-MM-DDTHH:MM:SS]
// Options take their value as the next argument or after "=".

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"

namespace pgv::shell {

// The initial member values are the defaults kHelp states: web pages, any free port, a browser
// opened, timers by the clock and the real clock.
struct CommandLine {
  // Chosen by --skin: Web serves pages to a browser, Stdio exchanges JSON lines on stdin and
  // stdout.
  enum class Skin { Web, Stdio };

  std::string machine;  // "" = the default machine folder
  Skin skin = Skin::Web;
  int port = 0;  // 0 = a random port
  // Set by --no-browser: the web address is printed and no browser is opened.
  bool noBrowser = false;
  // Set by --timers manual, where timers move only on {"tick":...} input; --timers real leaves it
  // false.
  bool manualTimers = false;
  // Empty when --clock is not given; the value comes from a YYYY-MM-DDTHH:MM:SS argument such as
  // 2006-03-01T09:30:00.
  std::optional<platform::LocalTime> clock;  // a fake clock starting here
};

// The options; nullopt and a one-line reason when an argument is wrong.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);

// $PURGAVIA_MACHINE, else $XDG_DATA_HOME/purgavia/machine, else
// $HOME/.local/share/purgavia/machine. getenv returns "" for an unset variable.
std::string defaultMachineFolder(const std::function<std::string(const char*)>& getenv);

// The first two lines are the main program's options; each later line is one subcommand form
// (init-machine, prefixes, two forms of clean, profiles) or --help and --version.
inline constexpr const char* kUsage =
    "usage: purgavia [--machine DIR] [--skin web|stdio] [--port N] [--no-browser]\n"
    "                [--timers real|manual] [--clock YYYY-MM-DDTHH:MM:SS]\n"
    "       purgavia init-machine DIR [--demo]\n"
    "       purgavia prefixes [--json]\n"
    "       purgavia clean --profile NAME [--machine DIR] [--preview] [--json]\n"
    "       purgavia clean --all-prefixes [--wine-options LIST | --profile NAME\n"
    "                      [--machine DIR]] [--preview] [--json]\n"
    "       purgavia profiles [--machine DIR]\n"
    "       purgavia --help | --version\n";

// --help: the usage, then one line per option and per subcommand.
inline constexpr const char* kHelp =
    "\n"
    "Options:\n"
    "  --machine DIR      work on the machine folder DIR (default: $PURGAVIA_MACHINE, else\n"
    "                     $XDG_DATA_HOME/purgavia/machine, created with demo traces)\n"
    "  --skin web|stdio   web pages in the browser (default), or JSON lines on stdin/stdout\n"
    "  --port N           serve the web pages on port N of 127.0.0.1 (default: any free port)\n"
    "  --no-browser       print the web address only, do not open a browser\n"
    "  --timers real|manual  timers tick by the clock (default), or only on {\"tick\":...}\n"
    "  --clock TIME       a fake local clock starting at TIME (YYYY-MM-DDTHH:MM:SS)\n"
    "  -h, --help         print this help and exit\n"
    "  --version          print the version and exit\n"
    "\n"
    "Subcommands:\n"
    "  init-machine DIR [--demo]  create a fresh Windows XP machine folder in DIR (a new or\n"
    "                     empty folder); --demo adds traces for every page to find\n"
    "  prefixes [--json]  list the Wine prefixes of the user (Wine, Steam, Lutris, Bottles,\n"
    "                     PlayOnLinux, Heroic): program, installed, last use, size, in use\n"
    "  clean --profile NAME [--machine DIR] [--preview] [--json]\n"
    "                     clean what the profile's stored choices select, without a skin, as\n"
    "                     a scheduled run does, and print what was removed and what could\n"
    "                     not; --preview lists what would be removed and removes nothing;\n"
    "                     --json prints one JSON document. Exit status 0: all removed,\n"
    "                     1: some items could not be removed, 2: bad arguments, a machine\n"
    "                     that cannot be used (or that a running Purgavia or Wine holds)\n"
    "                     or an unknown profile\n"
    "  clean --all-prefixes [--wine-options LIST | --profile NAME [--machine DIR]]\n"
    "                     clean every Wine prefix of the user that is not in use, one after\n"
    "                     the other, with a summary per prefix; a prefix in use (its Wine\n"
    "                     server runs, Proton holds its pfx.lock) is skipped and named.\n"
    "                     LIST: temp-files,crash-dumps,browser-caches,shader-caches,\n"
    "                     registry-copies (default: the first three); --profile takes the\n"
    "                     profile's Wine prefix options. Exit status 1 also when a prefix\n"
    "                     was skipped\n"
    "  profiles [--machine DIR]  list the stored profiles\n";

// "purgavia 1.2.3".
std::string versionLine();

}  // namespace pgv::shell
