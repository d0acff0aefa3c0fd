// Demo traces of a new machine.

#include "shell/DemoTraces.h"

#include "engine/services/cRegistry.h"

namespace pgv::shell {
namespace {

using engine::cRegistry;

}  // namespace

// Every value is a REG_SZ written by setDemoString, and the only file written is the target of the
// RunOnce entry.
void seedSystemTraces(platform::Platform& platform) {
  const std::string windows = "Software\\Microsoft\\Windows\\CurrentVersion";
  // App Paths keys are named after an executable, and their default value (empty name) holds its
  // full path.
  const std::string appPaths = windows + "\\App Paths";
  // Browsers and messengers the detection looks for.
  setDemoString(engine::HKEY_LOCAL_MACHINE, appPaths + "\\firefox.exe", "",
            "C:\\Program Files\\Mozilla Firefox\\firefox.exe");
  setDemoString(engine::HKEY_LOCAL_MACHINE, appPaths + "\\Netscape.exe", "",
            "C:\\Program Files\\Netscape\\Netscape\\Netscp.exe");
  // Opera and the messengers are found through values under HKEY_CURRENT_USER, not through App
  // Paths.
  setDemoString(engine::HKEY_CURRENT_USER, "Software\\Opera Software", "Last Directory3", "C:\\Program Files\\Opera");
  setDemoString(engine::HKEY_CURRENT_USER, "Software\\Microsoft\\MSNMessenger", "AppCompatCanary", "1");
  setDemoString(engine::HKEY_CURRENT_USER, "Software\\Mirabilis\\ICQ", "InstallPath", "C:\\Program Files\\ICQ");
  setDemoString(engine::HKEY_CURRENT_USER, "Software\\Yahoo\\pager", "Yahoo! User ID", "demo_user");

  // Start-up entries.
  setDemoString(engine::HKEY_CURRENT_USER, windows + "\\Run", "DemoTray", "C:\\Program Files\\DemoTray\\tray.exe /min");
  // The path is quoted because it contains spaces; the argument follows the closing quote.
  setDemoString(engine::HKEY_LOCAL_MACHINE, windows + "\\Run", "Updater",
            "\"C:\\Program Files\\Demo Updater\\update.exe\" -background");
  setDemoString(engine::HKEY_LOCAL_MACHINE, windows + "\\RunOnce", "FinishSetup", "C:\\WINDOWS\\setup_done.exe");
  // Start-up entries span four keys: Run under both roots, and RunOnce and RunServices under
  // HKEY_LOCAL_MACHINE.
  setDemoString(engine::HKEY_LOCAL_MACHINE, windows + "\\RunServices", "DemoSpooler", "C:\\WINDOWS\\demospool.exe");

  // Installed programs with their uninstallers.
  const std::string uninstall = windows + "\\Uninstall";
  setDemoString(engine::HKEY_LOCAL_MACHINE, uninstall + "\\DemoEditor", "DisplayName", "Demo Text Editor 2.1");
  setDemoString(engine::HKEY_LOCAL_MACHINE, uninstall + "\\DemoEditor", "UninstallString",
            "C:\\Program Files\\Demo Editor\\uninst.exe \"C:\\Program Files\\Demo Editor\\install.log\"");
  // This key is named by a braced id and gets its DisplayName and UninstallString in two separate
  // calls.
  setDemoString(engine::HKEY_LOCAL_MACHINE, uninstall + "\\{6A1B2C3D-0000-4000-8000-00000000DEMO}", "DisplayName",
            "Demo Media Player");
  setDemoString(engine::HKEY_LOCAL_MACHINE, uninstall + "\\{6A1B2C3D-0000-4000-8000-00000000DEMO}", "UninstallString",
            "\"C:\\Program Files\\Demo Player\\unins000.exe\"");
  // This entry has an UninstallString but no DisplayName.
  setDemoString(engine::HKEY_LOCAL_MACHINE, uninstall + "\\HiddenUpdate", "UninstallString", "C:\\WINDOWS\\hidden.exe");

  // Of all the start-up and uninstall commands above, only this target exists as a file; tray.exe,
  // update.exe, demospool.exe and hidden.exe are never written.
  writeDemoFile(platform.files(), "C:\\WINDOWS\\setup_done.exe", "MZ demo");
}

void seedShredderTraces(platform::Platform& platform) {
  platform::Files& files = platform.files();
  // Parents come before their sub-folders. The status is ignored, so a folder that already exists
  // does not stop seeding, and a file whose folder is missing is skipped by writeDemoFile.
  for (const char* folder : {"C:\\Private", "C:\\Private\\Old letters", "C:\\Private\\Scratch"}) {
    [[maybe_unused]] const platform::Status ignored = files.createDirectory(folder);
  }
  writeDemoFile(files, "C:\\Private\\passwords.txt", "bank: 1234\r\nmail: hunter2\r\n");
  // 24 * 1024 = 24576 bytes of 'T'.
  writeDemoFile(files, "C:\\Private\\tax return 2005.xls", std::string(24 * 1024, 'T'));
  writeDemoFile(files, "C:\\Private\\Old letters\\letter to the bank.doc", "Dear Sir or Madam, ...");
  writeDemoFile(files, "C:\\Private\\Old letters\\shortcut to bank.lnk", "L demo shortcut");
  // Scratch files of one type in three sizes, for shredding by type and size.
  writeDemoFile(files, "C:\\Private\\Scratch\\small.tmp", std::string(512, 's'));
  // The three .tmp files are 512, 1536 and 8192 bytes, so each differs in size from the others.
  writeDemoFile(files, "C:\\Private\\Scratch\\medium.tmp", std::string(1536, 'm'));
  writeDemoFile(files, "C:\\Private\\Scratch\\large.tmp", std::string(8192, 'l'));
  // A different extension, so a pass over .tmp files leaves it.
  writeDemoFile(files, "C:\\Private\\Scratch\\notes.txt", "keep me");
}

// Each call builds its own cRegistry and discards setValueEx's result, so a failed write is
// silent. An empty name sets the key's default value.
void setDemoString(std::int32_t root, const std::string& key, const std::string& name, const std::string& value) {
  engine::cRegistry reg;
  reg.setValueEx(root, key, name, engine::REG_SZ, Variant(), Variant(value));
}

void writeDemoFile(platform::Files& files, const std::string& path, std::string_view content) {
  std::unique_ptr<platform::FileHandle> file;
  // CreateAlways replaces an existing file. If the open fails, nothing is written and nothing is
  // reported.
  if (files.open(path, platform::OpenMode::CreateAlways, file) != platform::status::Success) return;
  // The written count and the write status are dropped, so a short write goes unnoticed.
  std::uint32_t written = 0;
  (void)file->write(content.data(), static_cast<std::uint32_t>(content.size()), written);
}

// Runs each subsystem's seeding in turn. None of them returns a status, so a failure in one does
// not stop the later ones.
void seedDemoTraces(platform::Platform& platform) {
  seedSystemTraces(platform);
  seedShredderTraces(platform);
  seedPluginTraces(platform);
  seedRegistryCleanerTraces(platform);
  seedWindowsTraces(platform);
  seedOfficeTraces(platform);
  seedInternetExplorerTraces(platform);
  seedDllCleanerTraces(platform);
  seedWinePrefixTraces(platform);
}

}  // namespace pgv::shell
