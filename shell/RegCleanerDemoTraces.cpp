// Demo traces of the registry cleaner: dangling entries of all four kinds the scan
// looks at, each next to a valid one that it must leave alone.

#include "engine/services/cRegistry.h"
#include "shell/DemoTraces.h"

namespace pgv::shell {
namespace {

using engine::cRegistry;

constexpr const char* kWindows = "Software\\Microsoft\\Windows\\CurrentVersion";

void setValue(std::int32_t root, const std::string& key, const std::string& name, std::int32_t type,
              const Variant& value) {
  cRegistry reg;
  reg.setValueEx(root, key, name, type, Variant(), value);
}

void putFile(platform::Files& files, const std::string& path) {
  std::unique_ptr<platform::FileHandle> file;
  if (files.open(path, platform::OpenMode::CreateAlways, file) != platform::status::Success) return;
  std::uint32_t written = 0;
  (void)file->write("MZ demo", 7, written);
}

}  // namespace

void seedRegistryCleanerTraces(platform::Platform& platform) {
  platform::Files& files = platform.files();
  for (const char* folder : {"C:\\Program Files\\Demo Notes", "C:\\WINDOWS\\system32"}) {
    [[maybe_unused]] const platform::Status ignored = files.createDirectory(folder);
  }
  putFile(files, "C:\\Program Files\\Demo Notes\\notes.exe");
  putFile(files, "C:\\Program Files\\Demo Notes\\uninst.exe");
  putFile(files, "C:\\Program Files\\Demo Notes\\readme.txt");
  putFile(files, "C:\\WINDOWS\\system32\\notescore.dll");

  const std::string windows = kWindows;
  const std::int32_t hklm = engine::HKEY_LOCAL_MACHINE;
  // App Paths: a removed paint program, and the notes program that is still there.
  setValue(hklm, windows + "\\App Paths\\oldpaint.exe", "", engine::REG_SZ,
           Variant("\"C:\\Program Files\\Old Paint\\oldpaint.exe\""));
  setValue(hklm, windows + "\\App Paths\\oldpaint.exe", "Path", engine::REG_SZ,
           Variant("C:\\Program Files\\Old Paint"));
  setValue(hklm, windows + "\\App Paths\\notes.exe", "", engine::REG_SZ,
           Variant("\"C:\\Program Files\\Demo Notes\\notes.exe\""));
  // SharedDlls: a deleted codec and a DLL that is still used.
  setValue(hklm, windows + "\\SharedDlls", "C:\\WINDOWS\\system32\\oldcodec.dll", engine::REG_DWORD,
           Variant(std::int32_t{2}));
  setValue(hklm, windows + "\\SharedDlls", "C:\\WINDOWS\\system32\\notescore.dll", engine::REG_DWORD,
           Variant(std::int32_t{1}));
  // Uninstall: the paint program's entry without its uninstaller, and a valid one.
  setValue(hklm, windows + "\\Uninstall\\Old Paint", "DisplayName", engine::REG_SZ, Variant("Old Paint 3.0"));
  setValue(hklm, windows + "\\Uninstall\\Old Paint", "UninstallString", engine::REG_SZ,
           Variant("\"C:\\Program Files\\Old Paint\\uninst.exe\" /S"));
  setValue(hklm, windows + "\\Uninstall\\Demo Notes", "DisplayName", engine::REG_SZ, Variant("Demo Notes 1.2"));
  setValue(hklm, windows + "\\Uninstall\\Demo Notes", "UninstallString", engine::REG_SZ,
           Variant("\"C:\\Program Files\\Demo Notes\\uninst.exe\" /S"));
  // Open/save history: a deleted report and a file that is still there.
  const std::string history = windows + "\\Explorer\\ComDlg32\\OpenSaveMRU\\*";
  const std::int32_t hkcu = engine::HKEY_CURRENT_USER;
  setValue(hkcu, history, "a", engine::REG_SZ, Variant("C:\\Program Files\\Old Paint\\report 2005.doc"));
  setValue(hkcu, history, "b", engine::REG_SZ, Variant("C:\\Program Files\\Demo Notes\\readme.txt"));
  setValue(hkcu, history, "MRUList", engine::REG_SZ, Variant("ba"));
}

}  // namespace pgv::shell
