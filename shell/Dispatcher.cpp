// The main window's dispatcher: opening step, table lookup, closing step.

#include "shell/Dispatcher.h"

#include <cstdint>
#include <cstdio>
#include <exception>

#include "shell/Arguments.h"
#include "shell/DayLog.h"
#include "shell/LogView.h"
#include "shell/MainWindow.h"
#include "shell/MessageBox.h"
#include "shell/Program.h"

namespace pgv::shell {
namespace {

// Counts a command as going on while its handler runs, however it ends.
class CommandRunning {
 public:
  explicit CommandRunning(int& count) : count_(count) { ++count_; }
  ~CommandRunning() { --count_; }
  CommandRunning(const CommandRunning&) = delete;
  CommandRunning& operator=(const CommandRunning&) = delete;

 private:
  int& count_;
};

}  // namespace

std::string normaliseCommand(std::string_view command) { return upperText(trimBlanks(command)); }

const Command* findCommand(std::span<const Command> table, std::string_view name) {
  for (const Command& command : table) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

Flow Dispatcher::runRow(const Command& row, const std::string& args) {
  if (row.flags & cmdflag::Busy) program_.main->setBusy(true);
  Flow flow = Flow::Continue;
  bool failed = false;
  try {
    const CommandRunning running(program_.state.CommandsRunning);
    flow = row.handler(program_, row.name, args);
  } catch (const std::exception& e) {
    // A handler's own failure handling is in its subsystem; what escapes it is
    // reported here instead of ending the program.
    std::fprintf(stderr, "purgavia: command %s failed: %s\n", std::string(row.name).c_str(), e.what());
    failed = true;
  }
  if (row.flags & cmdflag::Busy) program_.main->setBusy(false);
  if ((row.flags & cmdflag::Completion) && !failed && flow == Flow::Continue) program_.msgbox->showCompletion();
  return flow;
}

void Dispatcher::dispatch(const std::string& command, const std::string& args) {
  // Opening step.
  const std::uint64_t logSizeBefore = dayLogSize(program_.platform);
  program_.state.CleanRecBen = false;

  Flow flow = Flow::Continue;
  const Command* row = findCommand(table_, normaliseCommand(command));
  if (row && row->handler) flow = runRow(*row, args);
  if (flow == Flow::StopEarly) return;

  // Closing step. The date is taken anew: a command that ran past midnight compares
  // with the new day's file.
  if (dayLogSize(program_.platform) != logSizeBefore) program_.logView->revealWithButton();
  if (program_.state.CleanRecBen) {
    program_.logView->revealWithoutButton();
    program_.state.CleanRecBen = false;
  }
}

}  // namespace pgv::shell
