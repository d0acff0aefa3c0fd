// Demo traces of the Wine prefix page.
//
// The demo machine is a Windows XP one, and the page cleans only a machine whose user's
// Local AppData is of the modern layout. A Wine prefix whose Windows version is set to
// XP keeps Wine's own modern user folders ("C:\users\<name>\AppData\Local"), so the demo
// machine gets that one folder of the modern layout: its Local AppData moves there, and
// every other folder of the XP profile (which the other pages' traces use) stays.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/services/FileHelpers.h"
#include "engine/services/cRegistry.h"
#include "shell/DemoTraces.h"

namespace pgv::shell {
namespace {

constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char* kUserShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// The file's last write three days back, so that the "older than a day" rule takes it.
void makeOld(platform::Files& files, const std::string& path) {
  const std::string host = files.hostPath(path);
  if (host.empty()) return;
  std::error_code ec;
  const auto when = std::filesystem::last_write_time(host, ec);
  if (!ec) std::filesystem::last_write_time(host, when - std::chrono::hours(72), ec);
}

void writeFile(platform::Files& files, const std::string& path, std::string_view content) {
  const std::size_t slash = path.rfind('\\');
  [[maybe_unused]] const platform::Status made = engine::createFolderTree(files, path.substr(0, slash));
  writeDemoFile(files, path, content);
}

}  // namespace

void seedWinePrefixTraces(platform::Platform& platform) {
  platform::Files& files = platform.files();
  const std::string user = "C:\\users\\" + platform.system().userName();
  const std::string local = user + "\\AppData\\Local";
  setDemoString(engine::HKEY_CURRENT_USER, kShellFolders, "Local AppData", local);
  setDemoString(engine::HKEY_CURRENT_USER, kUserShellFolders, "Local AppData", local);

  // Temporary files: one left by an installer days ago (cleaned), one of today (kept).
  writeFile(files, local + "\\Temp\\setup-4711.tmp", std::string(4096, 't'));
  makeOld(files, local + "\\Temp\\setup-4711.tmp");
  writeFile(files, local + "\\Temp\\today.tmp", "still in use today");
  // A crash dump of a game.
  writeFile(files, local + "\\CrashDumps\\DemoGame.exe.4242.dmp", std::string(16 * 1024, 'D'));
  // A launcher with an embedded browser: its HTTP caches go, its cookies and storage stay.
  const std::string launcher = local + "\\DemoLauncher\\User Data\\Default";
  writeFile(files, launcher + "\\Cache\\Cache_Data\\data_0", std::string(8192, 'c'));
  writeFile(files, launcher + "\\Cache\\Cache_Data\\f_000001", std::string(2048, 'c'));
  writeFile(files, launcher + "\\Code Cache\\js\\index", std::string(1024, 'j'));
  writeFile(files, launcher + "\\GPUCache\\data_1", std::string(512, 'g'));
  writeFile(files, launcher + "\\Network\\Cookies", "SQLite format 3");
  writeFile(files, launcher + "\\Local Storage\\leveldb\\000003.log", "signed in");
  // Shader caches of the graphics drivers.
  writeFile(files, local + "\\D3DSCache\\6f1c0a2b\\demogame.idx", std::string(3072, 's'));
  writeFile(files, local + "\\NVIDIA\\DXCache\\demogame_0.bin", std::string(6144, 'n'));
  // What the page never touches: a save game and a game's settings.
  writeFile(files, user + "\\Saved Games\\DemoGame\\slot1.sav", "level 12");
  writeFile(files, user + "\\AppData\\LocalLow\\DemoStudio\\DemoGame\\settings.cfg", "fullscreen=1");

  // An old copy of the registry file beside the machine's own (Windows has none).
  const std::string machine = platform.machineFolder();
  if (!machine.empty()) {
    std::ofstream copy(std::filesystem::path(machine) / "system.reg.old", std::ios::binary);
    copy << "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n\n"
            "[Software\\\\Wine] 1700000000\n\"Version\"=\"win7\"\n";
  }
}

}  // namespace pgv::shell
