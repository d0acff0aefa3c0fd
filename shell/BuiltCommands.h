#pragma once
// Which of the main window's commands do something in this build. The skin learns it
// from "_root.BuiltCommands" when the main window loads: a page whose commands are not
// built says so and disables their buttons. A subsystem turns its page on by giving its
// rows of the command table their handlers; nothing else needs to change.

#include <span>
#include <string>

#include "shell/Dispatcher.h"

namespace pgv::shell {

// The names of the rows that have a handler, joined by "|", in the table's order.
std::string builtCommandNames(std::span<const Command> table = mainWindowCommands());

}  // namespace pgv::shell
