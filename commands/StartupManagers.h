#pragma once
// The start-up manager and the uninstall manager of the main window: the programs that
// Windows starts at log-on and the installed programs, as lists on the skin, with the
// removal of a start-up entry and the start of a program's own uninstaller. Both lists
// are rebuilt from the registry each time they are sent.
//
// Skin variables: "_root.NumberOfItems_SM" and "_root.NamesOfItems_SM" (NAME|COMMAND
// pairs, upper case, double quotes removed), "_root.NumberOfItems_UP" and
// "_root.NamesOfItems_UP" (display names, upper case).

#include <string>
#include <string_view>

#include "shell/Dispatcher.h"

namespace pgv::shell {

class Program;

// The start-up list as the skin gets it.
struct StartupList {
  int count = 0;
  std::string text;  // NAME|COMMAND|NAME|COMMAND..., upper case, without double quotes
};

// The list made of what System.Enumerate_Startup appended: names and commands, each item
// preceded by "|", in the same order. An empty name or command keeps its place, so every
// name stays beside its own command.
StartupList makeStartupList(std::string_view names, std::string_view commands);

void sendStartupList(Program& program);
void sendUninstallList(Program& program);

// IDC_FS_WHICHITEM: removes the start-up entry NAME from the Run key of the current user
// and of the machine, then sends the start-up list again. Entries of the other keys stay.
Flow removeStartupEntry(Program& program, std::string_view command, const std::string& args);
// IDC_FS_UNISTALLPROGRAMS: starts the uninstaller of the program with this display name,
// then sends the uninstall list again at once.
Flow startUninstaller(Program& program, std::string_view command, const std::string& args);

}  // namespace pgv::shell
