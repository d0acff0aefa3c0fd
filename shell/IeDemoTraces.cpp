// Demo traces of Internet Explorer: a URL cache with its files in a real index.dat of the
// Windows format, history entries, cookie files, typed addresses, a download folder,
// favorites in subfolders, a stored form password (REG_BINARY) and a start page.

#include <array>

#include "engine/services/cRegistry.h"
#include "platform/common/UrlCacheIndex.h"
#include "shell/DemoTraces.h"

namespace pgv::shell {
namespace {

namespace pf = pgv::platform;
using engine::cRegistry;

// The same key that init-machine fills with absolute per-user folder paths; each seeder below
// reads its own folder from it.
constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// 1 December 2006, 10:00 UTC.
constexpr std::uint64_t kVisitTime = 0x01C7153E8D7C6000ull;

// Reads a REG_SZ value under HKCU Shell Folders with an empty Variant as the default; each seeder
// returns without writing anything when the result is empty.
std::string folderValue(const std::string& name) {
  cRegistry reg;
  return reg.ValueEx(engine::HKEY_CURRENT_USER, kShellFolders, name, engine::REG_SZ, Variant()).toText();
}

// The search starts at index 3 so the drive root is never created; "C:\A\B" yields "C:\A" and then
// "C:\A\B". Only parts that do not exist yet are created, and a failed createDirectory is not
// reported.
void createTree(pf::Files& files, const std::string& path) {
  for (std::size_t at = path.find('\\', 3);; at = path.find('\\', at + 1)) {
    const std::string part = at == std::string::npos ? path : path.substr(0, at);
    if (files.attributes(part) == pf::attr::Invalid) (void)files.createDirectory(part);
    if (at == std::string::npos) return;
  }
}

// CreateAlways replaces any existing file; if the open fails, nothing is written and the caller is
// not told.
void writeFile(pf::Files& files, const std::string& path, std::string_view content) {
  std::unique_ptr<pf::FileHandle> file;
  if (files.open(path, pf::OpenMode::CreateAlways, file) != pf::status::Success) return;
  std::uint32_t written = 0;
  (void)file->write(content.data(), static_cast<std::uint32_t>(content.size()), written);
}

// Stores the serialised index as index.dat directly inside the given folder.
void writeIndex(pf::Files& files, const std::string& folder, const pf::UrlCacheIndex& index) {
  std::unique_ptr<pf::FileHandle> file;
  if (files.open(folder + "\\index.dat", pf::OpenMode::CreateAlways, file) != pf::status::Success) return;
  std::uint32_t written = 0;
  (void)file->write(index.bytes().data(), static_cast<std::uint32_t>(index.bytes().size()), written);
}

void seedUrlCache(pf::Files& files) {
  const std::string cache = folderValue("Cache");
  if (cache.empty()) return;
  const std::string content = cache + "\\Content.IE5";
  // The order of this list matters: each record's directory number and each page's folder field
  // index into it.
  const std::vector<std::string> subfolders = {"K3J9QZ2M", "7HD0WX4A", "PL2Q8R5T", "B6N1C0VE"};
  for (const auto& name : subfolders) createTree(files, content + "\\" + name);
  // The subfolder names are handed to the index, so the index and the folders on disk name the
  // same four containers.
  auto index = pf::UrlCacheIndex::create(pf::UrlCacheIndex::Format::Windows, subfolders);
  struct Page {
    const char* url;
    const char* file;
    std::uint8_t folder;
    const char* body;
  };
  // Each folder value must be below 4, the size of the subfolder list, because it indexes that
  // list directly.
  static constexpr std::array<Page, 5> kPages = {{
      {"http://www.example.com/", "index[1].htm", 0, "<html><body>Example start page</body></html>"},
      {"http://www.example.com/logo.gif", "logo[1].gif", 1, "GIF89a demo"},
      {"http://news.example.org/today.html", "today[1].htm", 2, "<html>Today's headlines</html>"},
      {"http://shop.example.net/cart?id=42", "cart[1].htm", 3, "<html>Your cart: 3 items</html>"},
      {"http://mail.example.com/inbox.html", "inbox[1].htm", 0, "<html>12 unread messages</html>"},
  }};
  for (const Page& page : kPages) {
    // For the third page this gives Content.IE5\PL2Q8R5T\today[1].htm under the cache folder.
    const std::string path = content + "\\" + subfolders[page.folder] + "\\" + page.file;
    writeFile(files, path, page.body);
    pf::UrlCacheRecord record;
    record.url = page.url;
    record.localName = page.file;
    record.directory = page.folder;
    // The recorded size is the body's byte length, which matches the file written just above.
    record.size = std::string_view(page.body).size();
    record.lastModified = record.lastAccess = kVisitTime;
    record.headerInfo = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n";
    index.add(record);
  }
  // The index file is written once, after all five records are added, so a single file holds them
  // all.
  writeIndex(files, content, index);
}

void seedHistory(pf::Platform& platform, pf::Files& files) {
  const std::string history = folderValue("History");
  if (history.empty()) return;
  const std::string container = history + "\\History.IE5";
  createTree(files, container);
  // The history container is created with no subfolders, and its records carry no local file name.
  auto index = pf::UrlCacheIndex::create(pf::UrlCacheIndex::Format::Windows, {});
  const std::string user = platform.system().userName();
  for (const char* url : {"http://www.example.com/", "http://news.example.org/today.html",
                          "http://shop.example.net/cart?id=42", "http://www.example.com/search?q=holiday+flights"}) {
    pf::UrlCacheRecord record;
    // A record's URL joins the prefix, the user name, an at sign and the address, for example
    // "Visited: u@" followed by the address for user "u".
    record.url = "Visited: " + user + "@" + url;
    record.type = pf::cacheentry::History;
    record.lastModified = record.lastAccess = kVisitTime;
    index.add(record);
  }
  writeIndex(files, container, index);
}

void seedCookies(pf::Platform& platform, pf::Files& files) {
  const std::string cookies = folderValue("Cookies");
  if (cookies.empty()) return;
  // Cookie files are named after the user and the site, with a bracketed number; one of them goes
  // into the Low subfolder.
  createTree(files, cookies);
  const std::string user = platform.system().userName();
  writeFile(files, cookies + "\\" + user + "@example[1].txt", "session\nabc123\nexample.com/\n1024\n");
  writeFile(files, cookies + "\\" + user + "@shop.example[2].txt", "cart\n42\nshop.example.net/\n1024\n");
  createTree(files, cookies + "\\Low");
  writeFile(files, cookies + "\\Low\\" + user + "@ads.example[1].txt", "tracker\nxyz\nads.example/\n1024\n");
  // Not a cookie: stays when the cookies are removed.
  writeFile(files, cookies + "\\desktop.ini", "[.ShellClassInfo]\r\n");
}

void seedFavorites(pf::Files& files) {
  const std::string favorites = folderValue("Favorites");
  if (favorites.empty()) return;
  // Both subfolders are created before the shortcut files that go into them are written.
  createTree(files, favorites + "\\Links");
  createTree(files, favorites + "\\News");
  writeFile(files, favorites + "\\Example.url", "[InternetShortcut]\r\nURL=http://www.example.com/\r\n");
  writeFile(files, favorites + "\\Links\\Web mail.url", "[InternetShortcut]\r\nURL=http://mail.example.com/\r\n");
  writeFile(files, favorites + "\\News\\Daily news.url", "[InternetShortcut]\r\nURL=http://news.example.org/\r\n");
}

void seedDownloads(pf::Platform& platform, pf::Files& files) {
  const std::string personal = folderValue("Personal");
  if (personal.empty()) return;
  const std::string downloads = personal + "\\Downloads";
  createTree(files, downloads + "\\setup");
  // A 4096-byte file filled with 'Z' gives the download folder a file of some size.
  writeFile(files, downloads + "\\holiday-photos.zip", std::string(4096, 'Z'));
  writeFile(files, downloads + "\\statement-2006-11.pdf", "%PDF-1.4 demo statement");
  writeFile(files, downloads + "\\setup\\player-setup.exe", "MZ demo installer");
  // The registry records the download folder, so the value and the folder created above point to
  // the same place.
  setDemoString(engine::HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer", "Download Directory", downloads);
  (void)platform;
}

void seedRegistry() {
  const std::string ie = "Software\\Microsoft\\Internet Explorer";
  setDemoString(engine::HKEY_CURRENT_USER, ie + "\\Main", "Start Page", "http://www.example.com/");
  setDemoString(engine::HKEY_CURRENT_USER, ie + "\\TypedURLs", "url1", "http://www.example.com/");
  setDemoString(engine::HKEY_CURRENT_USER, ie + "\\TypedURLs", "url2", "http://mail.example.com/inbox.html");
  setDemoString(engine::HKEY_CURRENT_USER, ie + "\\TypedURLs", "url3", "shop.example.net");
  setDemoString(engine::HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoComplete",
            "Append Completion", "yes");
  // A stored form password: binary data, as Internet Explorer keeps them.
  cRegistry reg;
  // The value is REG_BINARY and is written under HKLM, unlike the HKCU string values above.
  reg.setValueEx(engine::HKEY_LOCAL_MACHINE, ie + "\\Intelliforms\\SPW", "5F3C1A7E9B2D4C60", engine::REG_BINARY,
                 Variant(), Variant(Bytes{0x01, 0x00, 0x00, 0x00, 0xD0, 0x8C, 0x9D, 0xDF, 0x01, 0x15, 0xD1, 0x11,
                                          0x8C, 0x7A, 0x00, 0xC0, 0x4F, 0xC2, 0x97, 0xEB}));
}

}  // namespace

// The registry values are written first; the file seeders depend only on the Shell Folders values
// that init-machine wrote before calling this.
void seedInternetExplorerTraces(platform::Platform& platform) {
  pf::Files& files = platform.files();
  seedRegistry();
  seedUrlCache(files);
  seedHistory(platform, files);
  seedCookies(platform, files);
  seedFavorites(files);
  seedDownloads(platform, files);
}

}  // namespace pgv::shell
