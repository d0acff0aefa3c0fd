// The System class.

#include "engine/services/System.h"

#include "engine/services/OS.h"
#include "engine/services/TextHelpers.h"
#include "engine/services/cRegistry.h"
#include "platform/Platform.h"

namespace pgv::engine {
namespace {

constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// The trailing backslash lets subkey names be appended directly, as in Enumerate_Uninstall.
constexpr const char* kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

struct RunKey {
  std::int32_t root;
  const char* path;
};

// The places Windows starts programs from at log-on, in the order they are listed.
constexpr RunKey kRunKeys[] = {
    {HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"},
    {HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"},
    {HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce"},
    {HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnceEx"},
    {HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices"},
};

// An unquoted program path followed by quoted arguments keeps the program path alone.
std::string uninstallCommand(std::string command) {
  const auto quote = command.find('"');
  if (quote != std::string::npos && quote != 0) command = trimBlanks(command.substr(0, quote));
  return command;
}

}  // namespace

void showPlainMessage(const std::string& text) {
  // With no shell, nothing is shown.
  if (platform::Shell* shell = platform::current().shell()) shell->messageBox(text);
}

System::System() {
  cRegistry reg;
  // The Favorites folder is read once here; getFavoritesDirectory returns it only for XP.
  favorites_ = reg.ValueEx(HKEY_CURRENT_USER, kShellFolders, "Favorites", REG_SZ, Variant()).toText();
}

std::string System::getWDirectory() {
  std::string dir = platform::current().system().windowsDirectory();
  // The directory is cut to at most 200 characters.
  if (dir.size() > 200) dir.resize(200);
  return dir;
}

std::string System::getFavoritesDirectory() {
  OS os;
  switch (os.OperatingSystem()) {
    case System_Windows_98:
    case System_Windows_ME: return getWDirectory() + "\\favorites";
    case System_Windows_XP: return favorites_;
    default: return {};
  }
}

std::string System::Enumerate_Drives() {
  constexpr std::size_t kBuffer = 255;
  std::string buffer;
  for (const std::string& root : platform::current().files().logicalDrives()) {
    // Each root is added with a NUL after it, and adding stops before the total would pass 255.
    // For example, "C:\" and "D:\" fill 8 characters, and the rest is padded with NULs.
    if (buffer.size() + root.size() + 1 > kBuffer) break;
    buffer += root;
    buffer += '\0';
  }
  buffer.resize(kBuffer, '\0');
  return buffer;
}

Variant System::Enumerate_Startup(std::string& result, std::string& P) {
  try {
    // The n-th name in result matches the n-th value in P, since both get one "|" item per value.
    // A registry error ends the whole walk and shows a message, but what was collected so far
    // stays.
    for (const RunKey& run : kRunKeys) {
      cRegistry reg;
      reg.setClassKey(run.root);
      reg.setSectionKey(run.path);
      std::vector<std::string> names;
      std::int32_t count = 0;
      reg.EnumerateValues(names, count);
      for (const std::string& name : names) {
        reg.setValueKey(name);
        result += "|" + name;
        P += "|" + reg.Value().toText();
      }
    }
  } catch (const EngineError& e) {
    showPlainMessage(e.description());
  }
  return {};
}

UnInstall System::Enumerate_Uninstall() {
  std::string names, commands;
  try {
    cRegistry reg;
    reg.setClassKey(HKEY_LOCAL_MACHINE);
    reg.setSectionKey(kUninstall);
    std::vector<std::string> subKeys;
    std::int32_t count = 0;
    reg.EnumerateSections(subKeys, count);
    for (const std::string& subKey : subKeys) {
      cRegistry entry;
      const std::string displayName =
          entry.ValueEx(HKEY_LOCAL_MACHINE, kUninstall + subKey, "DisplayName", REG_SZ, Variant()).toText();
      // Entries without a name are skipped before anything is added, so names and commands stay in
      // step.
      if (trimBlanks(displayName).empty()) continue;
      names += "|" + displayName;
      entry.setValueKey("UninstallString");
      commands += "|" + uninstallCommand(entry.Value().toText());
    }
  } catch (const EngineError& e) {
    showPlainMessage(e.description());
    // On failure the partial lists are dropped and an empty UnInstall is returned.
    return {};
  }
  commands = StripBars(commands);
  // Every quote is removed from the joined commands.
  std::erase(commands, '"');
  return UnInstall{StripBars(names), commands};
}

}  // namespace pgv::engine
