// `purgavia init-machine`: a fresh Windows XP machine folder.

#include "shell/InitMachine.h"

#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/services/FileHelpers.h"
#include "engine/services/cRegistry.h"
#include "platform/Platform.h"
#include "platform/MachineSetup.h"
#include "shell/BrowserMessengerTraces.h"
#include "shell/DemoTraces.h"

namespace pgv::shell {
namespace {

using engine::cRegistry;
using engine::HKEY_CURRENT_USER;
using engine::HKEY_LOCAL_MACHINE;
using engine::REG_DWORD;
using engine::REG_SZ;

// Holds absolute paths, while the User Shell Folders key below holds the same folders relative to
// %USERPROFILE%.
constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char* kUserShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// Pairs a registry value name with a path relative to the profile folder, or to All Users for the
// common folders.
struct Folder {
  const char* name;      // value name under Shell Folders
  const char* relative;  // below the profile folder
};

// The per-user folders of Windows XP.
constexpr Folder kUserFolders[] = {
    {"AppData", "Application Data"},
    {"Cache", "Local Settings\\Temporary Internet Files"},
    {"CD Burning", "Local Settings\\Application Data\\Microsoft\\CD Burning"},
    {"Cookies", "Cookies"},
    {"Desktop", "Desktop"},
    {"Favorites", "Favorites"},
    {"History", "Local Settings\\History"},
    {"Local AppData", "Local Settings\\Application Data"},
    {"Local Settings", "Local Settings"},
    {"My Music", "My Documents\\My Music"},
    {"My Pictures", "My Documents\\My Pictures"},
    {"My Video", "My Documents\\My Videos"},
    {"NetHood", "NetHood"},
    {"Personal", "My Documents"},
    {"PrintHood", "PrintHood"},
    {"Programs", "Start Menu\\Programs"},
    {"Recent", "Recent"},
    {"SendTo", "SendTo"},
    {"Start Menu", "Start Menu"},
    {"Startup", "Start Menu\\Programs\\Startup"},
    {"Templates", "Templates"},
};

// The folders of all users, under HKLM's Shell Folders.
constexpr Folder kCommonFolders[] = {
    {"Common AppData", "Application Data"},      {"Common Desktop", "Desktop"},
    {"Common Documents", "Documents"},           {"Common Favorites", "Favorites"},
    {"Common Programs", "Start Menu\\Programs"}, {"Common Start Menu", "Start Menu"},
    {"Common Startup", "Start Menu\\Programs\\Startup"}, {"Common Templates", "Templates"},
};

// Writes a REG_DWORD through a fresh cRegistry, passing an empty Variant as the default argument.
void setDword(std::int32_t root, const std::string& key, const std::string& name, std::int32_t value) {
  cRegistry reg;
  reg.setValueEx(root, key, name, REG_DWORD, Variant(), Variant(value));
}

// True only when createFolderTree reports Success; the caller turns false into its own error text.
bool createFolders(platform::Files& files, const std::string& path) {
  return engine::createFolderTree(files, path) == platform::status::Success;
}

// Fixed version strings under HKLM; they do not depend on the user or on the host.
void writeWindowsVersion() {
  const std::string nt = "Software\\Microsoft\\Windows NT\\CurrentVersion";
  setDemoString(HKEY_LOCAL_MACHINE, nt, "ProductName", "Microsoft Windows XP");
  setDemoString(HKEY_LOCAL_MACHINE, nt, "CurrentVersion", "5.1");
  setDemoString(HKEY_LOCAL_MACHINE, nt, "CurrentBuildNumber", "2600");
  setDemoString(HKEY_LOCAL_MACHINE, nt, "CSDVersion", "Service Pack 3");
  setDemoString(HKEY_LOCAL_MACHINE, nt, "SystemRoot", "C:\\WINDOWS");
  setDemoString(HKEY_LOCAL_MACHINE, nt, "RegisteredOwner", "Purgavia User");
  const std::string windows = "Software\\Microsoft\\Windows\\CurrentVersion";
  setDemoString(HKEY_LOCAL_MACHINE, windows, "ProgramFilesDir", "C:\\Program Files");
  setDemoString(HKEY_LOCAL_MACHINE, windows, "CommonFilesDir", "C:\\Program Files\\Common Files");
}

void writeRegionalSettings() {
  const std::string intl = "Control Panel\\International";
  setDemoString(HKEY_CURRENT_USER, intl, "Locale", "00000409");
  setDemoString(HKEY_CURRENT_USER, intl, "sCountry", "United States");
  setDemoString(HKEY_CURRENT_USER, intl, "sShortDate", "M/d/yyyy");
  setDemoString(HKEY_CURRENT_USER, intl, "sTimeFormat", "h:mm:ss tt");
  setDemoString(HKEY_CURRENT_USER, intl, "s1159", "AM");
  setDemoString(HKEY_CURRENT_USER, intl, "s2359", "PM");
}

// Writes the folder registry values and returns the folders to create, in this order: the profile,
// its Temp folder, All Users, each per-user folder, then each common folder.
std::vector<std::string> writeUserFolders(const std::string& user) {
  const std::string profile = "C:\\Documents and Settings\\" + user;
  const std::string allUsers = "C:\\Documents and Settings\\All Users";
  std::vector<std::string> folders = {profile, profile + "\\Local Settings\\Temp", allUsers};
  for (const Folder& f : kUserFolders) {
    setDemoString(HKEY_CURRENT_USER, kShellFolders, f.name, profile + "\\" + f.relative);
    setDemoString(HKEY_CURRENT_USER, kUserShellFolders, f.name, std::string("%USERPROFILE%\\") + f.relative);
    folders.push_back(profile + "\\" + f.relative);
  }
  // Fonts points outside the profile, so it is not in the returned list; initMachine adds
  // C:\WINDOWS\Fonts itself.
  setDemoString(HKEY_CURRENT_USER, kShellFolders, "Fonts", "C:\\WINDOWS\\Fonts");
  setDemoString(HKEY_CURRENT_USER, kUserShellFolders, "Fonts", "%SystemRoot%\\Fonts");
  // The common folders get only an HKLM Shell Folders value, with no User Shell Folders
  // counterpart.
  for (const Folder& f : kCommonFolders) {
    setDemoString(HKEY_LOCAL_MACHINE, kShellFolders, f.name, allUsers + "\\" + f.relative);
    folders.push_back(allUsers + "\\" + f.relative);
  }
  setDemoString(HKEY_LOCAL_MACHINE,
            "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-0-0-0-1000",
            "ProfileImagePath", "%SystemDrive%\\Documents and Settings\\" + user);
  // TEMP and TMP name the profile's Temp folder, which is the second entry in the returned list.
  setDemoString(HKEY_CURRENT_USER, "Environment", "TEMP", "%USERPROFILE%\\Local Settings\\Temp");
  setDemoString(HKEY_CURRENT_USER, "Environment", "TMP", "%USERPROFILE%\\Local Settings\\Temp");
  setDword(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer", "ShellState", 36);
  return folders;
}

// True only for an existing directory that has at least one entry; errors are caught in ec, so a
// missing folder counts as free.
bool holdsForeignFiles(const std::string& dir) {
  std::error_code ec;
  return std::filesystem::is_directory(dir, ec) && !std::filesystem::is_empty(dir, ec);
}

}  // namespace

// Returns 0 on success and 2 on any failure, with error describing the failure.
int initMachine(const std::string& dir, bool demo, std::string& error) {
  // A folder that already holds a machine (a Wine prefix, say) is never re-initialised:
  // its own settings would be overwritten.
  if (platform::holdsMachine(dir)) {
    error = "'" + dir + "' already holds a machine (it has registry files)";
    return 2;
  }
  // Nor is a machine written into a folder that holds something else: its files would
  // end up among the machine's.
  if (holdsForeignFiles(dir)) {
    error = "'" + dir + "' is not empty and holds no machine; choose a new or empty folder";
    return 2;
  }
  // The folder layout must exist before openPlatform opens it as a machine.
  if (platform::createMachineLayout(dir, error) != platform::status::Success) return 2;
  platform::PlatformOptions options;
  options.machineFolder = dir;
  std::unique_ptr<platform::Platform> p = platform::openPlatform(options, error);
  if (!p) return 2;
  // The platform stays current for every registry write below, and each return after this line
  // first resets it to nullptr.
  platform::setCurrent(p.get());
  try {
    writeWindowsVersion();
    writeRegionalSettings();
    // The profile paths use the user name of the newly opened machine.
    std::vector<std::string> folders = writeUserFolders(p->system().userName());
    for (const char* f : {"C:\\WINDOWS\\system32", "C:\\WINDOWS\\Fonts", "C:\\WINDOWS\\Temp",
                          "C:\\Program Files\\Common Files", "C:\\Program Files\\Purgavia\\Logs"}) {
      folders.emplace_back(f);
    }
    // Folders are created in list order, and the first failure stops the whole initialisation.
    for (const std::string& folder : folders) {
      if (!createFolders(p->files(), folder)) {
        error = "cannot create the folder " + folder + " in " + dir;
        platform::setCurrent(nullptr);
        return 2;
      }
    }
    // Demo seeding runs only after the folders exist, since the seeders read Shell Folders and
    // write files into those folders.
    if (demo) seedDemoTraces(*p);
    if (demo) seedBrowserAndMessengerTraces(*p);
  } catch (const EngineError& e) {
    error = "cannot write the registry of " + dir + ": " + e.description();
    platform::setCurrent(nullptr);
    return 2;
  }
  // The registry is flushed once, at the end; if the flush fails, init-machine fails even though
  // all the folders were created.
  if (p->registry().flush() != platform::status::Success) {
    error = "cannot save the registry files of " + dir;
    platform::setCurrent(nullptr);
    return 2;
  }
  platform::setCurrent(nullptr);
  return 0;
}

}  // namespace pgv::shell
