// The WinePrefix cleaner on a modern Wine prefix: what each option removes, and the
// never-touched table — with every option ticked, every byte of the folders users keep,
// the registry files, the links out of the prefix and everything outside it stays.

#include "engine/cleaners/WinePrefix.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "tests/cleaners/CleanerFixture.h"
#include "tests/support/TempDir.h"

namespace pgv::test {
namespace {

namespace fs = std::filesystem;

// The "Local AppData" value under this key is what the cleaner's layout check reads.
const std::string kUserShellFolders = std::string("HKEY_CURRENT_USER\\") + CleanerTest::kShellFolders;

// Every entry below a host folder, links not followed: path -> file content, "<dir>" or
// "-> target".
std::map<std::string, std::string> snapshot(const std::string& root) {
  // Paths are keyed relative to the root and keep their leading slash. For root "/m" and file
  // "/m/system.reg" the key is "/system.reg", matching the lists in the tests.
  std::map<std::string, std::string> entries;
  std::error_code ec;
  // An error, such as a missing root, ends the walk and gives whatever was collected so far,
  // possibly an empty map.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string relative = it->path().string().substr(root.size());
    // A link is recorded by its target and its own entry only, so the snapshot never wanders
    // through it into another tree.
    if (it->is_symlink()) entries[relative] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_directory()) entries[relative] = "<dir>";
    else entries[relative] = readHostFile(it->path().string());
  }
  return entries;
}

void makeOld(const std::string& hostPath) {
  using namespace std::chrono;
  // Now minus 3 × 86400 = 259200 seconds, old enough for the temp cleaning to take the entry while
  // fresh files stay.
  const auto threeDaysAgo = duration_cast<seconds>(system_clock::now().time_since_epoch()).count() - 3 * 86400;
  // The first timespec is the access time and the second the modification time; both are aged.
  const timespec times[2] = {{threeDaysAgo, 0}, {threeDaysAgo, 0}};
  // AT_SYMLINK_NOFOLLOW ages a link itself rather than its target, which the aged home-link in
  // Temp relies on.
  ASSERT_EQ(::utimensat(AT_FDCWD, hostPath.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << hostPath;
}

class WinePrefixCleaner : public CleanerTest {
 protected:
  // Points Local AppData at the modern path. It also fills a temporary folder outside the prefix
  // that stands in for the user's home, so any change there can be detected.
  WinePrefixCleaner() {
    setText(kUserShellFolders, "Local AppData", "C:\\users\\steamuser\\AppData\\Local");
    home_ = outside_.path();
    writeHostFile(home_ + "/Templates/letter.dot", "the user's template");
    writeHostFile(home_ + "/important.txt", "outside the prefix");
  }

  // A host path below the machine folder.
  std::string at(const std::string& relative) const { return machine.folder() + "/" + relative; }
  std::string local(const std::string& relative) const {
    return at("drive_c/users/steamuser/AppData/Local/" + relative);
  }
  void file(const std::string& hostPath, const std::string& content = "data") { writeHostFile(hostPath, content); }
  void link(const std::string& target, const std::string& hostPath) {
    // Parent folders are created first because create_symlink does not create them.
    fs::create_directories(fs::path(hostPath).parent_path());
    fs::create_symlink(target, hostPath);
  }

  // Traces of every option, and what the user keeps in every protected place.
  void seedModernPrefix() {
    // Only the aged temp file is expected to go; fresh.tmp appears in the kept table.
    file(at("drive_c/WINDOWS/Temp/old.tmp")), makeOld(at("drive_c/WINDOWS/Temp/old.tmp"));
    file(at("drive_c/WINDOWS/Temp/fresh.tmp"));
    file(local("Temp/old.log")), makeOld(local("Temp/old.log"));
    file(local("Temp/setup/old.msi")), makeOld(local("Temp/setup/old.msi"));
    file(local("Temp/fresh.log"));
    // An aged link to the home folder: the link entry is removed, while the home snapshot must
    // stay equal.
    link(home_, local("Temp/home-link")), makeOld(local("Temp/home-link"));
    file(local("CrashDumps/game.exe.4242.dmp"));
    const std::string browser = "Game/EBWebView/Default/";
    file(local(browser + "Cache/Cache_Data/f_000001"));
    file(local(browser + "Code Cache/js/index"));
    file(local(browser + "GPUCache/data_0"));
    // A link inside a browser cache pointing at a file outside: the link goes, and important.txt
    // keeps its content.
    link(home_ + "/important.txt", local(browser + "Cache/link-out"));
    file(local("D3DSCache/8c2f/shader.idx"));
    file(local("NVIDIA/DXCache/abc.bin"));
    // Old hive copies beside the live system.reg and user.reg, which must not be removed.
    file(at("system.reg.old"), "old machine hive");
    file(at("user.reg.1.old"), "old user hive");

    // Never touched.
    file(local(browser + "Local Storage/leveldb/000003.log"), "site data");
    // A Cache folder inside IndexedDB must not be taken for a browser cache.
    file(local(browser + "IndexedDB/https_x/Cache/keep"), "a database");
    file(local(browser + "Network/Cookies"), "cookies");
    file(local(browser + "Cookies"), "cookies");
    file(local("Game/Saves/slot1.sav"), "local save");
    file(at("drive_c/users/steamuser/Documents/My Games/save.dat"), "save");
    file(at("drive_c/users/steamuser/Saved Games/Game/slot2.sav"), "save");
    file(at("drive_c/users/steamuser/AppData/Roaming/Game/Cache/settings.ini"), "settings");
    // Aged, yet kept: temp cleaning does not reach a Temp folder under Roaming.
    file(at("drive_c/users/steamuser/AppData/Roaming/Game/Temp/keep.tmp"), "roaming");
    makeOld(at("drive_c/users/steamuser/AppData/Roaming/Game/Temp/keep.tmp"));
    file(at("drive_c/users/steamuser/AppData/LocalLow/Game/Cache/save.dat"), "save");
    file(at("drive_c/Program Files/Game/Cache/data.pak"), "game data");
    file(at("drive_c/Program Files (x86)/Game/game.exe"), "MZ");
    file(at("drive_c/ProgramData/Game/Cache/shared.dat"), "shared");
    file(at("drive_c/WINDOWS/system32/d3d11.dll"), "MZ");
    // An aged log outside the temp folders stays.
    file(at("drive_c/WINDOWS/Logs/old.log"), "log"), makeOld(at("drive_c/WINDOWS/Logs/old.log"));
    // A Wine-style link from the profile into the home folder; its target must not be cleaned.
    link(home_ + "/Templates", at("drive_c/users/steamuser/Templates"));
  }

  // Runs all five options on one cleaner, with every event going to the fixture's recorder.
  void cleanEverything(pgv::WinePrefix& cleaner) {
    cleaner.setListener(&shown);
    cleaner.CleanTempFolders();
    cleaner.CleanCrashDumps();
    cleaner.CleanBrowserCaches();
    cleaner.CleanShaderCaches();
    cleaner.CleanRegistryBackups();
  }

  TempDir outside_;
  std::string home_;
};

TEST_F(WinePrefixCleaner, EveryOptionRemovesItsTracesAndNothingElse) {
  seedModernPrefix();
  const auto before = snapshot(machine.folder());
  const auto homeBefore = snapshot(home_);

  engine::WinePrefix cleaner;
  // The cleaning below only tests anything if the seeded prefix is seen as the modern layout.
  ASSERT_TRUE(cleaner.IsModernLayout());
  cleanEverything(cleaner);

  // Exactly these entries went; the folders that held them stay.
  const std::string browser = "/drive_c/users/steamuser/AppData/Local/Game/EBWebView/Default/";
  const std::string localHere = "/drive_c/users/steamuser/AppData/Local/";
  const std::vector<std::string> removed = {
      "/drive_c/WINDOWS/Temp/old.tmp",        localHere + "Temp/old.log",
      localHere + "Temp/setup/old.msi",       localHere + "Temp/home-link",
      localHere + "CrashDumps/game.exe.4242.dmp", browser + "Cache/Cache_Data/f_000001",
      browser + "Code Cache/js/index",        browser + "GPUCache/data_0",
      browser + "Cache/link-out",             localHere + "D3DSCache/8c2f/shader.idx",
      localHere + "NVIDIA/DXCache/abc.bin",   "/system.reg.old",
      "/user.reg.1.old",
  };
  auto expected = before;
  // Each erase must remove exactly one entry, so a misspelt path in the list fails instead of
  // passing unnoticed.
  for (const std::string& path : removed) ASSERT_EQ(expected.erase(path), 1u) << path;
  auto after = snapshot(machine.folder());
  // The registry files are the program's own to write back; their bytes are compared below.
  for (const char* hive : {"/system.reg", "/user.reg", "/userdef.reg"}) {
    // The live hives are left out of the map comparison because the program itself writes them
    // back; their bytes are checked in the next test.
    expected.erase(hive), after.erase(hive);
  }
  EXPECT_EQ(after, expected);
  EXPECT_EQ(snapshot(home_), homeBefore);
  // At least one removal must have been reported to the listener.
  EXPECT_FALSE(shown.lines.empty());
}

// Never touched, whatever is ticked: a table of what users keep and what Wine links.
TEST_F(WinePrefixCleaner, NeverTouchesWhatUsersKeepOrWhatLinksLeadTo) {
  seedModernPrefix();
  // z: leads to the host's root, so following any link would expose the whole host; it is checked
  // again after cleaning.
  ASSERT_EQ(fs::read_symlink(at("dosdevices/z:")), "/");  // Wine's usual link to the host's root
  // Both live hives are joined into one string and compared whole after cleaning.
  const std::string hivesBefore = readHostFile(at("system.reg")) + readHostFile(at("user.reg"));
  engine::WinePrefix cleaner;
  cleanEverything(cleaner);

  const struct {
    const char* path;
    const char* content;
  } kept[] = {
      {"drive_c/users/steamuser/Documents/My Games/save.dat", "save"},
      {"drive_c/users/steamuser/Saved Games/Game/slot2.sav", "save"},
      {"drive_c/users/steamuser/AppData/Roaming/Game/Cache/settings.ini", "settings"},
      {"drive_c/users/steamuser/AppData/Roaming/Game/Temp/keep.tmp", "roaming"},
      {"drive_c/users/steamuser/AppData/LocalLow/Game/Cache/save.dat", "save"},
      {"drive_c/users/steamuser/AppData/Local/Game/Saves/slot1.sav", "local save"},
      {"drive_c/users/steamuser/AppData/Local/Game/EBWebView/Default/Local Storage/leveldb/000003.log", "site data"},
      {"drive_c/users/steamuser/AppData/Local/Game/EBWebView/Default/IndexedDB/https_x/Cache/keep", "a database"},
      {"drive_c/users/steamuser/AppData/Local/Game/EBWebView/Default/Network/Cookies", "cookies"},
      {"drive_c/users/steamuser/AppData/Local/Game/EBWebView/Default/Cookies", "cookies"},
      {"drive_c/Program Files/Game/Cache/data.pak", "game data"},
      {"drive_c/Program Files (x86)/Game/game.exe", "MZ"},
      {"drive_c/ProgramData/Game/Cache/shared.dat", "shared"},
      {"drive_c/WINDOWS/system32/d3d11.dll", "MZ"},
      {"drive_c/WINDOWS/Logs/old.log", "log"},
      {"drive_c/WINDOWS/Temp/fresh.tmp", "data"},
      {"drive_c/users/steamuser/AppData/Local/Temp/fresh.log", "data"},
  };
  for (const auto& k : kept) EXPECT_EQ(readHostFile(at(k.path)), k.content) << k.path;
  EXPECT_EQ(readHostFile(at("system.reg")) + readHostFile(at("user.reg")), hivesBefore);
  EXPECT_EQ(fs::read_symlink(at("dosdevices/z:")), "/");
  EXPECT_TRUE(fs::is_symlink(at("drive_c/users/steamuser/Templates")));
  EXPECT_EQ(readHostFile(home_ + "/Templates/letter.dot"), "the user's template");
  EXPECT_EQ(readHostFile(home_ + "/important.txt"), "outside the prefix");
  // The cleaned folders themselves stay.
  for (const char* folder : {"drive_c/WINDOWS/Temp", "drive_c/users/steamuser/AppData/Local/Temp/setup",
                             "drive_c/users/steamuser/AppData/Local/CrashDumps",
                             "drive_c/users/steamuser/AppData/Local/Game/EBWebView/Default/Cache/Cache_Data"}) {
    // Only the contents go; each cleaned folder itself must still exist.
    EXPECT_TRUE(fs::is_directory(at(folder))) << folder;
  }
}

// Only the modern layout is cleaned, and never through a link on the way.
TEST_F(WinePrefixCleaner, CleansOnlyTheModernLayoutReachedWithoutLinks) {
  // Accepted paths differ only in letter case and a trailing backslash. Roaming, a deeper Local,
  // "..", a path without a drive, and the empty string are all refused.
  const struct {
    const char* localAppData;
    bool modern;
  } layouts[] = {
      {"C:\\users\\steamuser\\AppData\\Local", true},
      {"c:\\USERS\\steamuser\\appdata\\local\\", true},
      {"C:\\Documents and Settings\\tester\\Local Settings\\Application Data", false},
      {"C:\\users\\steamuser\\AppData\\Roaming", false},
      {"C:\\users\\steamuser\\Documents\\AppData\\Local", false},
      {"C:\\users\\..\\AppData\\Local", false},
      {"\\users\\steamuser\\AppData\\Local", false},
      {"", false},
  };
  for (const auto& layout : layouts) {
    setText(kUserShellFolders, "Local AppData", layout.localAppData);
    // Recreated on each pass because an accepted layout deletes it.
    file(local("CrashDumps/a.dmp"));
    engine::WinePrefix cleaner;
    EXPECT_EQ(cleaner.IsModernLayout(), layout.modern) << layout.localAppData;
    cleaner.CleanCrashDumps();
    // The dump survives exactly when the layout is refused, so the check also gates the cleaning.
    EXPECT_EQ(fs::exists(local("CrashDumps/a.dmp")), !layout.modern) << layout.localAppData;
  }

  // AppData\Local itself a link out of the prefix: nothing behind it is cleaned.
  setText(kUserShellFolders, "Local AppData", "C:\\users\\steamuser\\AppData\\Local");
  // Replaces the real Local folder with a link to a home folder that holds a dump, an aged temp
  // file and a cache. None of them may change.
  fs::remove_all(at("drive_c/users/steamuser/AppData/Local"));
  writeHostFile(home_ + "/elsewhere/CrashDumps/b.dmp", "dump");
  writeHostFile(home_ + "/elsewhere/Temp/old.tmp", "temp"), makeOld(home_ + "/elsewhere/Temp/old.tmp");
  writeHostFile(home_ + "/elsewhere/App/Cache/c", "cache");
  link(home_ + "/elsewhere", at("drive_c/users/steamuser/AppData/Local"));
  const auto homeBefore = snapshot(home_);
  engine::WinePrefix cleaner;
  cleanEverything(cleaner);
  EXPECT_EQ(snapshot(home_), homeBefore);
}

}  // namespace
}  // namespace pgv::test
