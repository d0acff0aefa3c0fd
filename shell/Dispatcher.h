#pragma once
// The main window's command dispatcher: every skin command of the main window goes
// through dispatch(), which notes the day's log size, runs the command's handler from
// the command table and afterwards reveals the live log view when the log grew or a
// run asked for it.
//
// A row of the command table (shell/CommandTable.cpp) is the command's name, its handler
// and flags that say what the dispatcher does around the handler. Handlers are made from
// the method that does the work (shell/CommandHandlers.h):
//
//   {"IDC_FS_SHREDFILES", on<&Program::shredder, &ShredderCommands::ShredFiles>},
//   {"IDC_FS_IE", runCleaningCommand, cmdflag::Busy},
//
// A row without a handler belongs to a subsystem that is not built yet; its command runs
// only the dispatcher's opening and closing steps.

#include <span>
#include <string>
#include <string_view>

namespace pgv::shell {

class Program;

// What a handler tells the dispatcher: go on with the closing step, or skip it.
enum class Flow { Continue, StopEarly };

// A handler gets the command's name as the table has it (upper case) and its argument.
using CommandHandler = Flow (*)(Program& program, std::string_view command, const std::string& args);

// What the dispatcher does around a row's handler.
namespace cmdflag {
inline constexpr unsigned None = 0;
// A long operation: the busy pointer before the handler, the arrow after it (also when
// the handler failed).
inline constexpr unsigned Busy = 1u << 0;
// The completion box (the box whose title and text are "msg4") after the handler,
// unless it failed or stopped early.
inline constexpr unsigned Completion = 1u << 1;
}  // namespace cmdflag

struct Command {
  std::string_view name;   // upper case, as compared
  CommandHandler handler;  // null while the command's subsystem is not built: it does nothing
  unsigned flags = cmdflag::None;
};

// The command table of the main window, in the order of the protocol's table.
std::span<const Command> mainWindowCommands();
// The row for a normalised command name, or null.
const Command* findCommand(std::span<const Command> table, std::string_view name);
inline const Command* findMainWindowCommand(std::string_view name) { return findCommand(mainWindowCommands(), name); }
// The name as the dispatcher compares it: blanks around it removed, upper case.
std::string normaliseCommand(std::string_view command);

class Dispatcher {
 public:
  explicit Dispatcher(Program& program, std::span<const Command> table = mainWindowCommands())
      : program_(program), table_(table) {}
  // fl1_FSCommand of the main window. Each call keeps its own log size, so a command
  // dispatched nested inside another compares against its own start.
  void dispatch(const std::string& command, const std::string& args);

 private:
  // The row's handler with what its flags ask for around it.
  Flow runRow(const Command& row, const std::string& args);

  Program& program_;
  std::span<const Command> table_;
};

}  // namespace pgv::shell
