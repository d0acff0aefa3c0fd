// The connection booster page.

#include "commands/ConnectionBooster.h"

#include <vector>

#include "engine/api/ISB.h"
#include "engine/api/OS.h"
#include "engine/services/TextHelpers.h"
#include "platform/ProgramStart.h"
#include "shell/MainWindow.h"
#include "shell/MessageBox.h"
#include "shell/Program.h"
#include "shell/Settings.h"
#include "shell/Texts.h"

namespace pgv::shell {
namespace {

// Every value on this page is read and stored under the program's settings application name.
constexpr const char* kApp = Settings::kSettingsApp;

// The connection types in the order of the command's flags, by their stored names.
constexpr const char* kConnectionTypes[] = {"Dial", "Cable", "Dsl", "Lan"};

std::string stored(Program& program, const char* section, const char* key, const char* defaultValue) {
  return program.platform.settings().get(kApp, section, key, defaultValue);
}

// This returns the store's success flag. The callers combine these flags to choose between the
// completion box and the not-stored message.
bool store(Program& program, const char* section, const char* key, std::string_view value) {
  return program.platform.settings().save(kApp, section, key, value);
}

// The message box appears only when the platform provides a shell; without one, the notice is
// silently dropped.
void notify(Program& program, const char* key) {
  if (platform::Shell* shell = program.platform.shell()) shell->messageBox(program.texts->lookup(key));
}

// The completion box when every value was stored; otherwise the user hears that it was not.
void confirmStored(Program& program, bool stored) {
  if (stored) program.msgbox->showCompletion();
  else notify(program, "msgSettingNotStored");
}

}  // namespace

// This needs program.main. An empty type falls back to the stored Mode/Mode value, or "Dial" when
// that is missing.
void sendConnectionFigures(Program& program, std::string type) {
  if (type.empty()) type = stored(program, "Mode", "Mode", "Dial");
  platform::SkinControl& skin = program.main->skin();
  // The presets are the engine's: one table for the program and the library.
  Connectionsettings preset;
  program.engine.create<pgv::ISB>()->SetType(preset, type);
  // MTU and MSS are written only when the engine's preset has a nonzero MTU. For any other type,
  // the skin keeps its previous values.
  if (preset.MTU != 0) {
    skin.SetVariable("_root.mtu", std::to_string(preset.MTU));
    skin.SetVariable("_root.mss", std::to_string(preset.MSS));
  }
  // rwin, syn and nd1 are the values finishAdvancedMode stores. ttl and the two keep-alive times
  // are fixed.
  skin.SetVariable("_root.rwin", stored(program, "ISB", "rwin", "6432"));
  skin.SetVariable("_root.ttl", "64");
  skin.SetVariable("_root.MSecTime", "7200000");
  skin.SetVariable("_root.MSecIntreval", "1000");
  skin.SetVariable("_root.syn", stored(program, "ISB", "syn", "0"));
  skin.SetVariable("_root.ndl", stored(program, "ISB", "nd1", "0"));
}

// Spaces are removed, and the first of the first four elements that upper-cases to "TRUE" picks
// the type at its index. For example, "false, True,false,false" gives "Cable". Only "TRUE" counts,
// so "0,1" falls back to "Dial".
Flow chooseConnection(Program& program, std::string_view, const std::string& args) {
  std::string flags = args;
  std::erase(flags, ' ');
  const std::vector<std::string> items = engine::splitText(flags, ',');
  const char* chosen = kConnectionTypes[0];
  for (std::size_t i = 0; i < items.size() && i < std::size(kConnectionTypes); ++i) {
    if (engine::upperText(items[i]) == "TRUE") {
      chosen = kConnectionTypes[i];
      break;
    }
  }
  sendConnectionFigures(program, chosen);
  // The figures reach the skin before the choice is stored, so a failed store still shows them and
  // only adds the notice.
  if (!store(program, "Mode", "Mode", chosen)) notify(program, "msgSettingNotStored");
  return Flow::Continue;
}

// This accepts the command and changes nothing.
Flow acceptBoosterMode(Program&, std::string_view, const std::string&) { return Flow::Continue; }

// Fewer than three elements stores nothing and shows the advanced-values notice. Elements past the
// third are ignored.
Flow finishAdvancedMode(Program& program, std::string_view, const std::string& args) {
  const std::vector<std::string> items = engine::splitText(args, ',');
  if (items.size() < 3) {
    notify(program, "msgAdvancedValues");
    return Flow::Continue;
  }
  bool stored = true;
  const char* keys[] = {"rwin", "syn", "nd1"};
  // store is called before "&& stored", so every key is written even after an earlier one fails.
  for (std::size_t i = 0; i < 3; ++i) stored = store(program, "ISB", keys[i], engine::trimBlanks(items[i])) && stored;
  confirmStored(program, stored);
  return Flow::Continue;
}

// The skin's "_root.PingInput" is stored under ping/IP, and the result picks the box.
Flow savePingSettings(Program& program, std::string_view, const std::string&) {
  confirmStored(program, store(program, "ping", "IP", program.main->skin().GetVariable("_root.PingInput")));
  return Flow::Continue;
}

// The argument is stored verbatim under Ping/val. Only a failure is reported; there is no
// completion box.
Flow storePingStep(Program& program, std::string_view, const std::string& args) {
  if (!store(program, "Ping", "val", args)) notify(program, "msgSettingNotStored");
  return Flow::Continue;
}

// This maps the four command names to a Control_RunDLL line. The network page uses netcpl.cpl on
// 98/ME and ncpa.cpl otherwise. Any other command gives "".
std::string controlPanelCommandLine(std::string_view command, bool windows9x) {
  const std::string runner = "rundll32.exe shell32.dll,Control_RunDLL ";
  if (command == "IDC_FS_INTERNET SETTINGS") return runner + "inetcpl.cpl,,0";
  if (command == "IDC_FS_SYSTEM PROPERTIES") return runner + "sysdm.cpl,,0";
  if (command == "IDC_FS_MODEM SETTINGS") return runner + "modem.cpl";
  if (command == "IDC_FS_NETWORK SETTINGS") return runner + (windows9x ? "netcpl.cpl" : "ncpa.cpl");
  return {};
}

Flow openControlPanel(Program& program, std::string_view command, const std::string&) {
  bool windows9x = false;
  // The operating system is queried only for the network command, the one line that depends on it.
  if (command == "IDC_FS_NETWORK SETTINGS") {
    const Enum_OperatingSystem system = program.engine.create<pgv::OS>()->OperatingSystem();
    windows9x = system == System_Windows_98 || system == System_Windows_ME;
  }
  const std::string line = controlPanelCommandLine(command, windows9x);
  // A control panel that cannot be started is not reported.
  [[maybe_unused]] const platform::Status ignored =
      platform::openProgramStart(program.platform)->start(line, platform::showcmd::Normal);
  return Flow::Continue;
}

}  // namespace pgv::shell
