// Demo traces of the Windows and Office pages: something for every option to clean.

#include "engine/services/cRegistry.h"
#include "shell/DemoTraces.h"

namespace pgv::shell {
namespace {

using engine::cRegistry;
using engine::HKEY_CURRENT_USER;

// Keys under HKEY_CURRENT_USER that the traces below extend.
constexpr const char* kCurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
constexpr const char* kExplorer = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";

void setText(const std::string& key, const std::string& name, const std::string& value) {
  cRegistry reg;
  reg.setValueEx(HKEY_CURRENT_USER, key, name, engine::REG_SZ, Variant(), Variant(value));
}

// The string's bytes, embedded zero bytes included, are copied into the binary value.
void setBinary(const std::string& key, const std::string& name, const std::string& bytes) {
  cRegistry reg;
  reg.setValueEx(HKEY_CURRENT_USER, key, name, engine::REG_BINARY, Variant(),
                 Variant(Bytes(bytes.begin(), bytes.end())));
}

// A list of recently used files as Windows' applets keep it: File1, File2, ...
void fileList(const std::string& key, const std::string& prefix, std::initializer_list<const char*> files) {
  // The "File" prefix numbers from 1 and any other from 0; e.g. the Paint list gives File1 and
  // File2, the media URL list gives URL0.
  int n = prefix == "File" ? 1 : 0;
  for (const char* file : files) setText(key, prefix + std::to_string(n++), file);
}

// Reads a folder path from Explorer's Shell Folders; callers skip a folder whose value reads
// empty.
std::string shellFolder(const std::string& name) {
  cRegistry reg;
  return reg.ValueEx(HKEY_CURRENT_USER, std::string(kExplorer) + "\\Shell Folders", name, engine::REG_SZ, Variant())
      .toText();
}

void ensureFolder(platform::Files& files, const std::string& path) {
  // Parents are created first by recursion, which stops at an existing path or one of three
  // characters or fewer; e.g. "C:\a\b" recurses to "C:\a", then "C:", then creates "C:\a" and
  // "C:\a\b".
  if (path.size() <= 3 || files.attributes(path) != platform::attr::Invalid) return;
  ensureFolder(files, path.substr(0, path.rfind('\\')));
  [[maybe_unused]] const platform::Status ignored = files.createDirectory(path);
}

// Missing folders are made first; an existing file is replaced, and a failed open or write is
// passed over silently.
void writeFile(platform::Files& files, const std::string& path, std::string_view content) {
  ensureFolder(files, path.substr(0, path.rfind('\\')));
  std::unique_ptr<platform::FileHandle> file;
  if (files.open(path, platform::OpenMode::CreateAlways, file) != platform::status::Success) return;
  std::uint32_t written = 0;
  (void)file->write(content.data(), static_cast<std::uint32_t>(content.size()), written);
}

void seedWindowsRegistry() {
  const std::string explorer = kExplorer;
  const std::string applets = std::string(kCurrentVersion) + "\\Applets";
  // The same application name is written under each of the three DirectX keys.
  for (const char* api : {"Direct3D", "DirectInput", "DirectDraw"}) {
    setText(std::string("Software\\Microsoft\\") + api + "\\MostRecentApplication", "Name", "pinball.exe");
  }
  // UserAssist keeps its counters under ROT13 names.
  const std::string userAssist = explorer + "\\UserAssist\\";
  // The UserAssist value names are written already in their stored form, each with fixed 8-byte
  // counter data.
  setBinary(userAssist + "{5E6AB780-7743-11CF-A12B-00AA004AE837}\\Count", "HRZR_PGYFRFFVBA",
            std::string("\x01\x00\x00\x00\x06\x00\x00\x00", 8));
  setBinary(userAssist + "{75048700-EF1F-11D0-9888-006097DEACF9}\\Count",
            "HRZR_EHACNGU:P:\\Cebtenz Svyrf\\Qrzb Cynlre\\cynlre.rkr",
            std::string("\x01\x00\x00\x00\x0c\x00\x00\x00", 8));
  setText(explorer + "\\ComDlg32\\OpenSaveMRU\\*", "c", "C:\\Documents and Settings\\diary.txt");
  setText(explorer + "\\ComDlg32\\OpenSaveMRU\\*", "MRUList", "cba");
  setText(explorer + "\\ComDlg32\\LastVisitedMRU", "a", "notepad.exe");
  fileList(applets + "\\Paint\\Recent File List", "File", {"C:\\My Pictures\\holiday.bmp", "C:\\scan.bmp"});
  fileList(applets + "\\Wordpad\\Recent File List", "File", {"C:\\My Documents\\letter.rtf"});
  fileList("Software\\Microsoft\\MediaPlayer\\Player\\RecentFileList", "File", {"C:\\My Music\\song.mp3"});
  fileList("Software\\Microsoft\\MediaPlayer\\Player\\RecentURLList", "URL", {"http://radio.example.com/live"});
  // Two lettered Run entries, with an MRUList naming both.
  setText(explorer + "\\RunMRU", "a", "regedit\\1");
  setText(explorer + "\\RunMRU", "b", "cmd\\1");
  setText(explorer + "\\RunMRU", "MRUList", "ba");
  setText("Software\\Microsoft\\Search Assistant\\ACMru\\5603", "000", "salary*.xls");
  // The same 22-byte value goes under RecentDocs and under its ".doc" subkey.
  setBinary(explorer + "\\RecentDocs", "0", std::string("l\0e\0t\0t\0e\0r\0.\0d\0o\0c\0\0\0", 22));
  setBinary(explorer + "\\RecentDocs\\.doc", "0", std::string("l\0e\0t\0t\0e\0r\0.\0d\0o\0c\0\0\0", 22));
  setBinary(explorer + "\\StreamMRU", "0", std::string("\x14\x00\x1f\x50", 4));
  // A printer connection, a network connection and Regedit's last key complete the traces.
  setText("Printers\\Connections\\,,PRINTSRV,LaserJet", "Server", "\\\\PRINTSRV");
  setText("Network\\Connections", "RemotePath", "\\\\FILESRV\\private");
  setText(applets + "\\Regedit", "LastKey", "My Computer\\HKEY_CURRENT_USER\\Software\\Secret");
}

void seedWindowsFiles(platform::Platform& platform) {
  platform::Files& files = platform.files();
  const std::string windows = platform.system().windowsDirectory();
  // Folders taken from Shell Folders are seeded only when their paths can be read; the Windows
  // folder is always used.
  const std::string localSettings = shellFolder("Local Settings");
  if (!localSettings.empty()) {
    writeFile(files, localSettings + "\\Temp\\~DF3A2B.tmp", std::string(2048, 't'));
    writeFile(files, localSettings + "\\Temp\\setup\\unpacked.cab", "MSCF demo");
  }
  writeFile(files, windows + "\\Temp\\install.tmp", "temporary");
  const std::string burning = shellFolder("CD Burning");
  if (!burning.empty()) {
    writeFile(files, burning + "\\holiday.jpg", std::string(4096, 'j'));
    writeFile(files, burning + "\\Music\\song.wav", std::string(4096, 'w'));
  }
  const std::string templates = shellFolder("Templates");
  if (!templates.empty()) {
    writeFile(files, templates + "\\winword.doc", "template");
    writeFile(files, templates + "\\excel.xls", "template");
  }
  const std::string recent = shellFolder("Recent");
  if (!recent.empty()) {
    writeFile(files, recent + "\\letter.doc.lnk", "L demo shortcut");
    writeFile(files, recent + "\\salary.xls.lnk", "L demo shortcut");
  }
  // Windows XP's recycle bin of the user on C:.
  const std::string bin = "C:\\RECYCLER\\S-1-5-21-0-0-0-1000";
  writeFile(files, bin + "\\desktop.ini", "[.ShellClassInfo]\r\nCLSID={645FF040-5081-101B-9F08-00AA002F954E}\r\n");
  // INFO2 is filled with 820 zero bytes.
  writeFile(files, bin + "\\INFO2", std::string(820, '\0'));
  writeFile(files, bin + "\\Dc1.doc", "a deleted letter");
  writeFile(files, bin + "\\Dc2\\photo.jpg", std::string(1024, 'p'));
  const std::string iconCache = windows + "\\ShellIconCache";
  writeFile(files, iconCache, std::string(4096, 'i'));
  // The icon cache is marked hidden and system after it is written; the result of that call is not
  // checked.
  [[maybe_unused]] const platform::Status hidden =
      files.setAttributes(iconCache, platform::attr::Hidden | platform::attr::System);
  writeFile(files, windows + "\\setupapi.log", "[SetupAPI Log]\r\n");
  writeFile(files, windows + "\\Debug\\netsetup.log", "NetpDoDomainJoin\r\n");
  // A file beside the debug log that is meant to remain after cleaning.
  writeFile(files, windows + "\\Debug\\readme.txt", "stays: not a log file");
}

void seedOffice() {
  // The array holds a zero byte inside it; sizeof counts all 27 characters including that byte and
  // the final one, so std::string(kSettings, sizeof kSettings) keeps the whole value, whereas
  // std::string(kSettings) would stop after "MRU".
  static constexpr char kSettings[] = "MRU\0C:\\My Documents\\report";
  // For each of the three Office versions, the four programs get the same binary Settings value,
  // and Access and Excel get their recent-file strings.
  for (const char* version : {"11.0", "10.0", "9.0"}) {
    const std::string office = std::string("Software\\Microsoft\\Office\\") + version + "\\";
    for (const char* program : {"Word", "PowerPoint", "Outlook", "PhotoEditor"}) {
      setBinary(office + program + "\\Data", "Settings", std::string(kSettings, sizeof kSettings));
    }
    setText(office + "Access\\Settings", "MRU1", "C:\\My Documents\\customers.mdb");
    setText(office + "Access\\Settings", "MRU2", "C:\\My Documents\\orders.mdb");
    setText(office + "Access\\Settings", "MRUFlags1", "0");
    setText(office + "Access\\Settings", "Default Database Directory", "C:\\My Documents");
    setText(office + "Excel\\recent files", "File1", "C:\\My Documents\\budget.xls");
  }
  // Only the 11.0 PowerPoint gets a recent-file list, numbered File1 and File2.
  fileList("Software\\Microsoft\\Office\\11.0\\PowerPoint\\Recent File List", "File",
           {"C:\\My Documents\\sales.ppt", "C:\\My Documents\\kickoff.ppt"});
}

}  // namespace

void seedWindowsTraces(platform::Platform& platform) {
  // Registry traces come first, then the files.
  seedWindowsRegistry();
  seedWindowsFiles(platform);
}

// The Office traces are registry values only, so the platform is not used.
void seedOfficeTraces(platform::Platform& /*platform*/) { seedOffice(); }

}  // namespace pgv::shell
