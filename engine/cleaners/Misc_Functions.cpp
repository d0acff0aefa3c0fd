// Misc_Functions: construction, the shell services, the tweaks and the registry helpers
// of every operation. The trace cleaners are in Misc_FunctionsCleaners.cpp.

#include "engine/cleaners/Misc_Functions.h"

#include "engine/cleaners/RegistryTrees.h"
#include "engine/services/System.h"
#include "engine/services/TextHelpers.h"
#include "engine/services/cRegistry.h"
#include "platform/Platform.h"
#include "platform/ProgramStart.h"

namespace pgv::engine {
namespace {

constexpr const char* kAdvanced = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

platform::Shell* shell() { return platform::current().shell(); }

// The first zero character ends the path, as SHGetPathFromIDList's buffer does; a path
// longer than MAX_PATH - 1 does not fit that buffer at all.
std::string asPickedPath(const std::string& answer) {
  constexpr std::size_t kMaxPath = 260;
  std::string path = answer.substr(0, answer.find('\0'));
  if (path.size() >= kMaxPath) return {};
  return path;
}

// The command line that starts an uninstaller. Of a command with a double quote only the
// program path between the first two quotes is kept (its arguments are dropped); it is
// passed quoted when it holds a blank, so that Windows cannot take a shorter path such as
// "C:\Program.exe" for it. A command without quotes is started as it stands.
std::string uninstallerCommandLine(const std::string& command) {
  const auto first = command.find('"');
  if (first == std::string::npos) return command;
  const auto second = command.find('"', first + 1);
  const std::string path =
      trimBlanks(command.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
  return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

}  // namespace

Misc_Functions::Misc_Functions() {
  System system;
  windowsDirectory_ = system.getWDirectory();
}

// ---- shell services -----------------------------------------------------------------

std::string Misc_Functions::BrowseForFolder(std::int32_t /*hwnd*/) {
  platform::Shell* s = shell();
  if (!s) return {};
  const auto answer = s->browseForFolder();
  return answer ? asPickedPath(*answer) : std::string();
}

Variant Misc_Functions::OpenWeb(const std::string& site) {
  if (platform::Shell* s = shell()) s->shellExecute("Open", site, platform::showcmd::Hide);
  return {};
}

Variant Misc_Functions::RunProgram(const std::string& ProgramName) {
  if (platform::Shell* s = shell()) s->shellExecute("Open", ProgramName, platform::showcmd::Hide);
  return {};
}

void Misc_Functions::CleanUninstall(const std::string& args) {
  const std::string wanted = upperText(args);
  for (const UninstallEntry& entry : uninstallEntries()) {
    if (upperText(entry.name) != wanted) continue;
    // Whether the uninstaller started is not reported, as the shell's start is not.
    [[maybe_unused]] const platform::Status ignored = platform::openProgramStart(platform::current())
                                                          ->start(uninstallerCommandLine(entry.command),
                                                                  platform::showcmd::Minimized);
    return;
  }
}

// ---- tweaks -------------------------------------------------------------------------

Variant Misc_Functions::AddExploreFromHere(bool Flag) {
  if (Flag) {
    setText(HKEY_CLASSES_ROOT, "Folder\\shell\\rootexplore", "", "Explore From Here");
    setText(HKEY_CLASSES_ROOT, "Folder\\shell\\rootexplore\\command\\", "", "Explorer.exe /e,/root,/idlist,%I");
  } else {
    removeTree("HKEY_CLASSES_ROOT\\Folder\\shell\\rootexplore");
  }
  return {};
}

Variant Misc_Functions::EnableBalloons(bool Flag) {
  if (Flag) deleteValues(HKEY_CURRENT_USER, kAdvanced, {"EnableBalloonTips"});
  else setDword(HKEY_CURRENT_USER, kAdvanced, "EnableBalloonTips", 0);
  return {};
}

Variant Misc_Functions::FlatWindows(bool Flag) {
  const std::string colors = "Control Panel\\Colors";
  if (Flag) {
    setText(HKEY_CURRENT_USER, colors, "ButtonHilight", "128 128 128");
    setText(HKEY_CURRENT_USER, colors, "ButtonShadow", "255 255 255");
  } else {
    setText(HKEY_CURRENT_USER, colors, "ButtonShadow", "128 128 128");
    setText(HKEY_CURRENT_USER, colors, "ButtonHilight", "255 255 255");
  }
  return {};
}

Variant Misc_Functions::BootFaster(bool Flag) {
  const std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\policies\\system";
  if (Flag) {
    deleteValues(HKEY_LOCAL_MACHINE, key, {"SynchronousMachineGroupPolicy", "SynchronousUserGroupPolicy"});
  } else {
    setDword(HKEY_LOCAL_MACHINE, key, "SynchronousMachineGroupPolicy", 0);
    setDword(HKEY_LOCAL_MACHINE, key, "SynchronousUserGroupPolicy", 0);
  }
  return {};
}

Variant Misc_Functions::EnableAutomaticSharing(bool Flag) {
  const std::string key = "SYSTEM\\CurrentControlSet\\Services\\lanmanserver\\parameters";
  if (Flag) {
    deleteValues(HKEY_LOCAL_MACHINE, key, {"AutoShareWks", "AutoShareServer"});
  } else {
    setDword(HKEY_LOCAL_MACHINE, key, "AutoShareWks", 0);
    setDword(HKEY_LOCAL_MACHINE, key, "AutoShareServer", 0);
  }
  return {};
}

Variant Misc_Functions::Optimize_HardDisk_when_idle(bool Flag) {
  setDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OptimalLayout", "EnableAutoLayout",
           Flag ? 1 : 0);
  return {};
}

Variant Misc_Functions::LoadOnStartUp(bool Flag, const std::string& key, const std::string& program_name) {
  if (Flag) {
    setText(HKEY_CURRENT_USER, kRun, key, program_name);
  } else {
    deleteValues(HKEY_CURRENT_USER, kRun, {key.c_str()});
    deleteValues(HKEY_LOCAL_MACHINE, kRun, {key.c_str()});
  }
  return {};
}

// ---- registry helpers ---------------------------------------------------------------

void Misc_Functions::removeTree(const std::string& fullPath) {
  removeRegistryTree(fullPath, listener_);
}

void Misc_Functions::deleteUserKey(const std::string& path) {
  cRegistry reg;
  reg.setListener(listener_);
  reg.setClassKey(HKEY_CURRENT_USER);
  reg.setSectionKey(path);
  reg.DeleteKey();
}

void Misc_Functions::deleteValues(std::int32_t root, const std::string& key, std::initializer_list<const char*> names) {
  cRegistry reg;
  reg.setListener(listener_);
  reg.setClassKey(root);
  reg.setSectionKey(key);
  for (const char* name : names) {
    reg.setValueKey(name);
    reg.DeleteValue();
  }
}

void Misc_Functions::setDword(std::int32_t root, const std::string& key, const std::string& name, std::int32_t value) {
  cRegistry reg;
  reg.setListener(listener_);
  reg.setValueEx(root, key, name, REG_DWORD, Variant(), Variant(value));
}

void Misc_Functions::setText(std::int32_t root, const std::string& key, const std::string& name,
                             const std::string& value) {
  cRegistry reg;
  reg.setListener(listener_);
  reg.setValueEx(root, key, name, REG_SZ, Variant(), Variant(value));
}

}  // namespace pgv::engine
