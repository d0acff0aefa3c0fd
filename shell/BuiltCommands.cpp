// The commands of this build, for the skin.

#include "shell/BuiltCommands.h"

namespace pgv::shell {

std::string builtCommandNames(std::span<const Command> table) {
  std::string names;
  for (const Command& command : table) {
    if (!command.handler) continue;
    if (!names.empty()) names += '|';
    names += command.name;
  }
  return names;
}

}  // namespace pgv::shell
