// The start-up and uninstall managers.

#include "commands/StartupManagers.h"

#include <algorithm>
#include <vector>

#include "engine/api/EngineError.h"
#include "engine/api/Misc_Functions.h"
#include "engine/api/System.h"
#include "engine/services/TextHelpers.h"
#include "shell/MainWindow.h"
#include "shell/Program.h"

namespace pgv::shell {
namespace {

// The items of a list whose every item is preceded by "|"; none for an empty text.
std::vector<std::string> barredItems(std::string_view list) {
  if (list.empty()) return {};
  if (list.front() == '|') list.remove_prefix(1);
  return engine::splitText(list, '|');
}

// Every item of a "|"-joined list; none for an empty text.
std::vector<std::string> listItems(const std::string& list) {
  if (list.empty()) return {};
  return engine::splitText(list, '|');
}

}  // namespace

StartupList makeStartupList(std::string_view names, std::string_view commands) {
  const std::vector<std::string> nameItems = barredItems(names);
  const std::vector<std::string> commandItems = barredItems(commands);
  const std::size_t count = std::min(nameItems.size(), commandItems.size());
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += '|';
    text += nameItems[i];
    text += '|';
    text += commandItems[i];
  }
  std::erase(text, '"');
  return StartupList{static_cast<int>(count), engine::upperText(text)};
}

void sendStartupList(Program& program) {
  std::string names, commands;
  auto system = program.engine.create<pgv::System>();
  system->Enumerate_Startup(names, commands);
  const StartupList list = makeStartupList(names, commands);
  platform::SkinControl& skin = program.main->skin();
  skin.SetVariable("_root.NumberOfItems_SM", std::to_string(list.count));
  skin.SetVariable("_root.NamesOfItems_SM", list.text);
}

void sendUninstallList(Program& program) {
  auto system = program.engine.create<pgv::System>();
  const std::string names = engine::StripBars(system->Enumerate_Uninstall().program_name);
  platform::SkinControl& skin = program.main->skin();
  // The count is the number of names.
  skin.SetVariable("_root.NumberOfItems_UP", std::to_string(listItems(names).size()));
  skin.SetVariable("_root.NamesOfItems_UP", engine::upperText(names));
}

Flow removeStartupEntry(Program& program, std::string_view, const std::string& args) {
  // A fresh object nobody listens to: the registry class writes the removed value to the
  // day's log, and the dispatcher's closing step shows the log view.
  try {
    auto misc = program.engine.create<pgv::Misc_Functions>();
    misc->LoadOnStartUp(false, args, "");
  } catch (const EngineError& e) {
    // The list is sent again all the same, so it shows what is still there.
    if (platform::Shell* shell = program.platform.shell()) shell->messageBox(e.description());
  }
  sendStartupList(program);
  return Flow::Continue;
}

Flow startUninstaller(Program& program, std::string_view, const std::string& args) {
  {
    auto misc = program.engine.create<pgv::Misc_Functions>();
    misc->CleanUninstall(args);
  }
  sendUninstallList(program);
  return Flow::Continue;
}

}  // namespace pgv::shell
