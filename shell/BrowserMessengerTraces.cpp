// Demo traces of the browser and messenger cleaners.

#include "shell/BrowserMessengerTraces.h"

#include <string>
#include <string_view>

#include "engine/services/cRegistry.h"
#include "shell/DemoTraces.h"

namespace pgv::shell {
namespace {

using engine::HKEY_CURRENT_USER;
using engine::HKEY_LOCAL_MACHINE;

// The per-user key whose values hold folder paths; shellFolder reads the AppData and Personal
// values from it.
constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// Ends in a backslash so that a program's file name can be appended directly, as in "...\\App
// Paths\\Aol.exe".
constexpr const char* kAppPaths = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
// One UIN shared by the chat file name, the NewOwners registry key, the ICQ Lite received-files
// folder and the HistoryDB file, so all of them always name the same account.
constexpr const char* kIcqUin = "123456789";

// Reads a REG_SZ value from HKEY_CURRENT_USER, passing an empty string as the Variant default, so
// a missing value yields "" instead of a path.
std::string shellFolder(const char* name) {
  engine::cRegistry reg;
  return reg.ValueEx(HKEY_CURRENT_USER, kShellFolders, name, engine::REG_SZ, Variant(std::string())).toText();
}

// Writes demo files through the platform's Files interface. A failed step is skipped without any
// report, so seeding never stops partway.
class Seeder {
 public:
  explicit Seeder(platform::Files& files) : files_(files) {}

  // Writes the file, creating the folders it lies in.
  void file(const std::string& path, std::string_view content = "demo trace") {
    // Creates the parent folder first: for "C:\\A\\B\\f.txt" this is folder("C:\\A\\B").
    folder(path.substr(0, path.rfind('\\')));
    std::unique_ptr<platform::FileHandle> handle;
    // If the file cannot be opened, nothing is written and the seeder moves on to the next file.
    if (files_.open(path, platform::OpenMode::CreateAlways, handle) != platform::status::Success) return;
    std::uint32_t written = 0;
    (void)handle->write(content.data(), static_cast<std::uint32_t>(content.size()), written);
  }

  void folder(const std::string& path) {
    // Stops at a drive root such as "C:\\" (three characters or fewer) or at a folder that already
    // exists. The recursion then creates ancestors outermost first: "C:\\A\\B" creates "C:\\A" and
    // then "C:\\A\\B".
    if (path.size() <= 3 || files_.attributes(path) != platform::attr::Invalid) return;
    folder(path.substr(0, path.rfind('\\')));
    // The Status is dropped here; if creation failed, the later open in file() fails and that file
    // is skipped.
    [[maybe_unused]] const platform::Status ignored = files_.createDirectory(path);
  }

 private:
  platform::Files& files_;
};

void seedMozillaFamily(Seeder& put, const std::string& appData) {
  // Netscape 7 keeps its profile in the first location, which the cleaner prefers.
  const std::string netscape = appData + "\\netscape\\nsb\\Profiles\\k3j9x2ab.default";
  put.file(netscape + "\\cookies.txt", "# Netscape HTTP Cookie File\r\n.example.com\tTRUE\t/\tFALSE\t0\tid\t42\r\n");
  put.file(netscape + "\\history.dat", "// <!-- <mdb:mork:z v=\"1.4\"/> -->\r\n");
  put.file(netscape + "\\formhistory.dat", "// <!-- <mdb:mork:z v=\"1.4\"/> -->\r\n");
  put.file(netscape + "\\bookmarks.html", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n");
  // Cache files are filled with repeated bytes (512 here) so that they have a nonzero size to
  // report.
  put.file(netscape + "\\cache\\_CACHE_MAP_", std::string(512, 'm'));
  put.file(netscape + "\\cache\\0\\A1\\2B3C4D5E", "<html>cached page</html>");
  // The Subject lines label each mailbox "deleted" or "kept", so after a run it is easy to see
  // which files were removed.
  put.file(netscape + "\\mail\\pop.example.com\\Trash", "From - Mon Jan 02 2006\r\nSubject: deleted\r\n");
  put.file(netscape + "\\mail\\pop.example.com\\Inbox", "From - Mon Jan 02 2006\r\nSubject: kept\r\n");
  put.file(netscape + "\\mail\\Local Folders\\Trash", "From - Sun Jan 01 2006\r\nSubject: deleted too\r\n");
  put.file(netscape + "\\mail\\Local Folders\\Trash.msf", "// mail summary, kept\r\n");
  // A Mozilla suite profile beside it.
  const std::string mozilla = appData + "\\Mozilla\\Profiles\\default\\x1y2z3.slt";
  put.file(mozilla + "\\cookies.txt", "# Netscape HTTP Cookie File\r\n");
  put.file(mozilla + "\\prefs.js", "user_pref(\"browser.startup.homepage\", \"about:blank\");\r\n");

  const std::string firefox = appData + "\\Mozilla\\Firefox";
  put.file(firefox + "\\profiles.ini",
           "[General]\r\nStartWithLastProfile=1\r\n\r\n[Profile0]\r\nName=default\r\nIsRelative=1\r\n"
           "Path=Profiles/h2k4m6n8.default\r\n");
  const std::string profile = firefox + "\\Profiles\\h2k4m6n8.default";
  put.file(profile + "\\history.dat", "// <!-- <mdb:mork:z v=\"1.4\"/> -->\r\n");
  put.file(profile + "\\cookies.txt", "# Netscape HTTP Cookie File\r\n.shop.example\tTRUE\t/\tFALSE\t0\tcart\t7\r\n");
  put.file(profile + "\\bookmarks.html", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n");
  put.file(profile + "\\bookmarks.bak", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n");
  put.file(profile + "\\cache\\_CACHE_001_", std::string(1024, 'c'));
  put.file(profile + "\\cache\\7\\3F\\ABCDEF01", "cached image");
  put.file(profile + "\\prefs.js", "user_pref(\"browser.cache.disk.capacity\", 50000);\r\n");
}

void seedOperaAndAol(Seeder& put, const std::string& appData) {
  const std::string opera = appData + "\\Opera\\Opera\\profile";
  put.file(opera + "\\cookies4.dat", std::string(64, 'k'));
  put.file(opera + "\\global.dat", "http://news.example.com/\r\n");
  put.file(opera + "\\cache4\\opr00001.htm", "<html>cached</html>");
  put.file(opera + "\\cache4\\sesn\\opr00002.gif", "GIF89a");
  put.file(opera + "\\opera6.ini", "[User Prefs]\r\n");

  // Seeds two AOL install folders with the same layout. Only the 6.0 one is registered under App
  // Paths below.
  for (const char* version : {"C:\\America Online 5.0", "C:\\America Online 6.0"}) {
    const std::string aol = version;
    put.file(aol + "\\aol.exe", "MZ demo");
    put.file(aol + "\\AOLTEMP\\a1b2c3.tmp", "temporary");
    put.file(aol + "\\AOLTEMP\\art\\d4e5.art", "art");
    put.file(aol + "\\download\\setup.exe", "MZ downloaded");
    put.file(aol + "\\download\\pictures\\holiday.jpg", "JFIF");
  }
  // The empty value name sets the key's default value, which holds the executable's full path.
  setDemoString(HKEY_LOCAL_MACHINE, std::string(kAppPaths) + "Aol.exe", "", "C:\\America Online 6.0\\aol.exe");
  setDemoString(HKEY_CURRENT_USER, "Software\\Opera Software", "Last CommandLine", "C:\\Program Files\\Opera\\Opera.exe");
}

void seedMessengers(Seeder& put, const std::string& appData, const std::string& personal) {
  const std::string msn = "Software\\Microsoft\\MSNMessenger";
  setDemoString(HKEY_CURRENT_USER, msn + "\\PerPassportSettings", "LastUser", "demo_user@hotmail.com");
  put.file(personal + "\\My Received Files\\holiday.jpg", "JFIF");
  put.file(personal + "\\My Received Files\\from bob\\notes.txt", "meeting at 10");

  const std::string icq = "C:\\Program Files\\ICQ";
  // InstalledDir points at the folder whose files are seeded just below, so both must use the same
  // icq path.
  setDemoString(HKEY_CURRENT_USER, "SOFTWARE\\Mirabilis\\ICQ\\Install\\General", "InstalledDir", icq);
  put.file(icq + "\\icq.exe", "MZ demo");
  put.file(icq + "\\Bookmark\\news.url", "[InternetShortcut]\r\nURL=http://news.example.com/\r\n");
  put.file(icq + "\\AteBrowser\\page1.htm", "<html>cached</html>");
  put.file(icq + "\\Chats\\" + kIcqUin + ".txt", "<bob> hi\r\n");
  const std::string owner = std::string("SOFTWARE\\Mirabilis\\ICQ\\NewOwners\\") + kIcqUin;
  setDemoString(HKEY_LOCAL_MACHINE, owner + "\\ICQLite", "Nick", "demo");
  put.file(personal + "\\ICQ Lite\\" + kIcqUin + "\\received.zip", "PK demo");
  put.file(appData + "\\ICQLite\\HistoryDB\\" + kIcqUin + ".dat", "history");

  const std::string yahoo = "C:\\Program Files\\Yahoo!";
  // mainDir names the Yahoo! folder that holds the Messenger files written next.
  setDemoString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Yahoo\\Essentials", "mainDir", yahoo);
  put.file(yahoo + "\\Messenger\\YPager.exe", "MZ demo");
  put.file(yahoo + "\\Messenger\\YPager.log", "login demo_user\r\n");
  put.file(yahoo + "\\Messenger\\Profiles\\demo_user\\Archive\\Messages\\bob\\20060101.dat", "archived");
  // The login time is stored as a decimal string, because setDemoString writes only text values.
  setDemoString(HKEY_CURRENT_USER, "Software\\Yahoo\\Profiles\\demo_user", "Last Login", "1136106000");
  setDemoString(HKEY_CURRENT_USER, "Software\\Yahoo\\pager\\profiles\\demo_user\\Archive", "Enabled", "1");
}

}  // namespace

// Both shell folders are read before anything is written. If either is missing, the function
// returns without seeding anything.
void seedBrowserAndMessengerTraces(platform::Platform& platform) {
  Seeder put(platform.files());
  const std::string appData = shellFolder("AppData");
  const std::string personal = shellFolder("Personal");
  if (appData.empty() || personal.empty()) return;
  seedMozillaFamily(put, appData);
  seedOperaAndAol(put, appData);
  seedMessengers(put, appData, personal);
}

}  // namespace pgv::shell
