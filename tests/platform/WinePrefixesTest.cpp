// The Wine prefix search on a fake home folder: every manager's layout, both formats of
// Steam's library list, damaged records, look-alike folders, and prefixes in use.

#include "platform/WinePrefixes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "platform/portable/ValveKeyValues.h"
#include "tests/support/ProtonLock.h"
#include "tests/support/TempDir.h"

namespace pgv::platform {
namespace {

using test::ProtonLock;
using test::writeHostFile;

// Header written into every fake system.reg and user.reg. The size test counts its length twice,
// once per hive.
constexpr const char* kHive = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win32\n";

// Lays down system.reg, user.reg unless withUserReg is false, and drive_c/windows. With false the
// folder is a look-alike that the scan is expected to skip.
void makePrefix(const std::string& path, bool withUserReg = true) {
  writeHostFile(path + "/system.reg", kHive);
  if (withUserReg) writeHostFile(path + "/user.reg", kHive);
  std::filesystem::create_directories(path + "/drive_c/windows");
}

// What the test compares: manager, name, app id, installed, in use, path below the home.
using Row = std::tuple<std::string, std::string, std::string, ProgramInstalled, bool, std::string>;

// Keeps scan order, so comparing vectors also checks order. A path is shortened to "~" plus its
// remainder only when home is a prefix of it (rfind at position 0). Paths outside home stay
// absolute, such as dir_.path() + "/mine".
std::vector<Row> rows(const PrefixScan& scan, const std::string& home) {
  std::vector<Row> out;
  for (const FoundPrefix& p : scan.prefixes) {
    const std::string path = p.path.rfind(home, 0) == 0 ? "~" + p.path.substr(home.size()) : p.path;
    out.emplace_back(p.manager, p.name, p.appId, p.installed, p.inUse, path);
  }
  return out;
}

class WinePrefixesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // home lies inside the temporary folder. The libraries and folders placed beside it are
    // outside home and keep absolute paths in the rows.
    home_ = dir_.path() + "/home";
    const std::string steam = home_ + "/.local/share/Steam";
    const std::string libA = dir_.path() + "/games-a", libB = dir_.path() + "/games-b";
    const std::string libC = dir_.path() + "/games-c";

    // A Steam root reached through ~/.steam/steam, its libraries in both list formats.
    std::filesystem::create_directories(home_ + "/.steam");
    std::filesystem::create_directories(steam);
    // The link and ~/.local/share/Steam name one root, and its list names that root again as
    // library "0". The expected rows still hold each prefix once.
    std::filesystem::create_directory_symlink(steam, home_ + "/.steam/steam");
    // Newer list format, with numbered blocks that each carry a "path" key. It names the root
    // itself as library "0" and games-a as library "1".
    writeHostFile(steam + "/config/libraryfolders.vdf",
                  "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + steam +
                      "\"\n\t\t\"apps\" { \"228980\" \"0\" }\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + libA +
                      "\"\n\t}\n}\n");
    // Older list format, with bare numbered values naming games-b and games-c. Beside them sit
    // non-numeric keys that must not be taken as libraries, and a trailing // comment the reader
    // has to skip.
    writeHostFile(steam + "/steamapps/libraryfolders.vdf",
                  "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1700000000\"\n\t\"ContentStatsID\"\t\t\"-1\"\n"
                  "\t\"1\"\t\t\"" + libB + "\"\n\t\"2\"\t\t\"" + libC + "\" // a comment\n}\n");
    // One game with its manifest, one orphaned prefix, one whose manifest is damaged, and
    // a folder that looks like a prefix but lacks user.reg.
    writeHostFile(libA + "/steamapps/appmanifest_440.acf",
                  "\"AppState\"\n{\n\t\"appid\"\t\t\"440\"\n\t\"name\"\t\t\"Team \\\"Fortress\\\" 2\"\n}\n");
    // Its manifest is readable, so the expected row carries the manifest name with the escaped
    // quotes undone, and installed Yes.
    makePrefix(libA + "/steamapps/compatdata/440/pfx");
    // games-b has no manifest for 8930, so its expected row has no name and installed No.
    makePrefix(libB + "/steamapps/compatdata/8930/pfx");
    // The quoted name never closes. This manifest must appear among the problems, and the row for
    // 620 gets installed Unknown rather than No.
    writeHostFile(libC + "/steamapps/appmanifest_620.acf", "\"AppState\"\n{\n\t\"name\" \"Portal 2\n");
    makePrefix(libC + "/steamapps/compatdata/620/pfx");
    // Without user.reg this folder is not a prefix, and no row for app 100 is expected.
    makePrefix(steam + "/steamapps/compatdata/100/pfx", /*withUserReg=*/false);
    // A Flatpak Steam whose library list is damaged: its own library is still searched.
    const std::string flatpak = home_ + "/.var/app/com.valvesoftware.Steam/.local/share/Steam";
    // The "0" block breaks off after "path", so this list is expected among the problems. Prefix
    // 570 still appears in the rows.
    writeHostFile(flatpak + "/config/libraryfolders.vdf", "\"libraryfolders\"\n{\n\t\"0\" {\n\t\t\"path\"\n");
    makePrefix(flatpak + "/steamapps/compatdata/570/pfx");

    // Lutris, both places; one game without a prefix (a native game).
    writeHostFile(home_ + "/.local/share/lutris/games/the-witcher-1700000000.yml",
                  "game:\n  exe: " + home_ + "/Games/witcher/drive_c/witcher.exe\n  prefix: ~/Games/witcher\n"
                  "system: {}\nwine:\n  version: lutris-7.2\n");
    // Because this exe exists, the row expects installed Yes. The yml has no name key, and the
    // expected name "the-witcher" is the file name without its trailing number. Its prefix
    // "~/Games/witcher" is expected with the tilde resolved against home.
    writeHostFile(home_ + "/Games/witcher/drive_c/witcher.exe", "MZ");
    makePrefix(home_ + "/Games/witcher");
    // A game with no prefix key gives no row.
    writeHostFile(home_ + "/.local/share/lutris/games/native-1.yml", "game:\n  exe: /usr/games/native\n");
    // The flow sequence never closes, so this file is expected once among the problems and gives
    // no row.
    writeHostFile(home_ + "/.local/share/lutris/games/broken-2.yml", "game: [unclosed\n  prefix: x\n");
    // This file lives in the second games folder. Its top-level name "Old Game" is the expected
    // row name, and the exe that does not exist gives installed No.
    writeHostFile(home_ + "/.config/lutris/games/old-3.yml",
                  "name: Old Game\ngame:\n  exe: /nowhere/old.exe\n  prefix: " + dir_.path() + "/old-prefix\n");
    makePrefix(dir_.path() + "/old-prefix");

    // Bottles: its own folder and the custom one its data.yml names.
    writeHostFile(home_ + "/.local/share/bottles/data.yml", "custom_bottles_path: " + dir_.path() + "/big-disk\n");
    makePrefix(home_ + "/.local/share/bottles/bottles/Office");
    // The Name in bottle.yml, "Office 2010", is the expected row name rather than the folder name
    // "Office".
    writeHostFile(home_ + "/.local/share/bottles/bottles/Office/bottle.yml", "Name: Office 2010\nArch: win64\n");
    makePrefix(dir_.path() + "/big-disk/Games");

    // PlayOnLinux, Heroic (a Wine prefix and a Proton one), ~/.wine, $WINEPREFIX.
    makePrefix(home_ + "/.PlayOnLinux/wineprefix/Notepad");
    makePrefix(home_ + "/Games/Heroic/Prefixes/Fortnite");
    // Here the hive files sit in a pfx subfolder. The expected row keeps the full path but takes
    // the name "Control" from the parent folder.
    makePrefix(home_ + "/Games/Heroic/Prefixes/Control/pfx");
    makePrefix(home_ + "/.wine");
    makePrefix(dir_.path() + "/mine");

    // Only these two places are handed to findWinePrefixes. Every other root in these tests hangs
    // below home.
    places_.home = home_;
    places_.winePrefix = dir_.path() + "/mine";
  }

  test::TempDir dir_;
  std::string home_;
  PrefixPlaces places_;
};

TEST_F(WinePrefixesTest, FindsEveryManagersPrefixesOnceWithNamesAndStates) {
  const PrefixScan scan = findWinePrefixes(places_);
  const std::string top = dir_.path();
  // Order is part of the check: first $WINEPREFIX, then ~/.wine, then each manager's prefixes.
  // Nothing is running, so every row expects inUse false.
  const std::vector<Row> expected = {
      {"Wine", "", "", ProgramInstalled::Unknown, false, top + "/mine"},
      {"Wine", "", "", ProgramInstalled::Unknown, false, "~/.wine"},
      {"Steam", "Team \"Fortress\" 2", "440", ProgramInstalled::Yes, false, top + "/games-a/steamapps/compatdata/440/pfx"},
      {"Steam", "", "8930", ProgramInstalled::No, false, top + "/games-b/steamapps/compatdata/8930/pfx"},
      {"Steam", "", "620", ProgramInstalled::Unknown, false, top + "/games-c/steamapps/compatdata/620/pfx"},
      {"Steam", "", "570", ProgramInstalled::No, false,
       "~/.var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/570/pfx"},
      {"Lutris", "the-witcher", "", ProgramInstalled::Yes, false, "~/Games/witcher"},
      {"Lutris", "Old Game", "", ProgramInstalled::No, false, top + "/old-prefix"},
      {"Bottles", "Office 2010", "", ProgramInstalled::Unknown, false, "~/.local/share/bottles/bottles/Office"},
      {"Bottles", "Games", "", ProgramInstalled::Unknown, false, top + "/big-disk/Games"},
      {"PlayOnLinux", "Notepad", "", ProgramInstalled::Unknown, false, "~/.PlayOnLinux/wineprefix/Notepad"},
      {"Heroic", "Control", "", ProgramInstalled::Unknown, false, "~/Games/Heroic/Prefixes/Control/pfx"},
      {"Heroic", "Fortnite", "", ProgramInstalled::Unknown, false, "~/Games/Heroic/Prefixes/Fortnite"},
  };
  EXPECT_EQ(rows(scan, home_), expected);

  // The damaged files are named, each once, and nothing else.
  std::vector<std::string> damaged;
  // Each problem's file loses the temporary folder's prefix, and its reason must hold at least one
  // non-space character.
  for (const PrefixProblem& problem : scan.problems) {
    damaged.push_back(problem.file.substr(top.size()));
    EXPECT_NE(problem.reason.find_first_not_of(' '), std::string::npos);
  }
  // Sorting keeps the check independent of the order in which problems are reported.
  std::sort(damaged.begin(), damaged.end());
  EXPECT_EQ(damaged, (std::vector<std::string>{
                         "/games-c/steamapps/appmanifest_620.acf",
                         "/home/.local/share/lutris/games/broken-2.yml",
                         "/home/.var/app/com.valvesoftware.Steam/.local/share/Steam/config/libraryfolders.vdf"}));
}

TEST_F(WinePrefixesTest, SizeCountsFilesNotLinksAndLastUseIsTheNewestHive) {
  const std::string prefix = home_ + "/.wine";
  // 1000 bytes of real file content that the size must include.
  writeHostFile(prefix + "/drive_c/windows/temp/big.tmp", std::string(1000, 'x'));
  std::filesystem::create_directories(prefix + "/dosdevices");
  // One link points to "/" and one back to drive_c. Following either would add far more than the
  // expected size, so links must be counted as nothing.
  std::filesystem::create_directory_symlink("/", prefix + "/dosdevices/z:");
  std::filesystem::create_directory_symlink("../drive_c", prefix + "/dosdevices/c:");
  // user.reg is made newer than system.reg, so lastUsedUnix must be the later time, 1700000000,
  // not 1600000000.
  const timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (prefix + "/user.reg").c_str(), times, 0), 0);
  const timespec older[2] = {{1600000000, 0}, {1600000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (prefix + "/system.reg").c_str(), older, 0), 0);

  const PrefixScan scan = findWinePrefixes(places_);
  ASSERT_GE(scan.prefixes.size(), 2u);
  // Index 1 is ~/.wine, because $WINEPREFIX comes first in scan order.
  const FoundPrefix& wine = scan.prefixes[1];
  ASSERT_EQ(wine.path, prefix);
  // Two hives of kHive's length plus the 1000-byte file. Folders and the links themselves add
  // nothing.
  EXPECT_EQ(wine.sizeBytes, 2 * std::string(kHive).size() + 1000);
  EXPECT_EQ(wine.lastUsedUnix, 1700000000);
}

TEST_F(WinePrefixesTest, APrefixIsInUseWhileItsWineServerRunsOrProtonHoldsItsLock) {
  const std::string pfx = dir_.path() + "/games-a/steamapps/compatdata/440/pfx";
  {
    // The lock is pfx.lock beside pfx, in compatdata/440, and it is held only within this block.
    ProtonLock lock(pfx + "/../pfx.lock");
    EXPECT_TRUE(winePrefixInUse(pfx));
  }
  // Once the lock object is destroyed, the same prefix must count as free.
  EXPECT_FALSE(winePrefixInUse(pfx));

  // A real Wine server, started persistent for the prefix and stopped again.
  const std::string prefix = home_ + "/.wine";
  // The single quotes keep a temporary path with spaces as one shell word.
  const std::string env = "WINEPREFIX='" + prefix + "' ";
  // -p30 keeps the server alive for 30 seconds without clients. Where wineserver cannot start, the
  // test is skipped rather than failed.
  if (std::system((env + "wineserver -p30 >/dev/null 2>&1").c_str()) != 0) GTEST_SKIP() << "wineserver cannot start";
  // The scan runs while the server lives. The server is killed before any assertion, so a failed
  // assertion cannot leave it running.
  const PrefixScan scan = findWinePrefixes(places_);
  (void)std::system((env + "wineserver -k >/dev/null 2>&1").c_str());
  ASSERT_GE(scan.prefixes.size(), 2u);
  EXPECT_TRUE(scan.prefixes[1].inUse);
  // Index 0 is $WINEPREFIX, which has no server of its own and must stay free.
  EXPECT_FALSE(scan.prefixes[0].inUse);
  (void)std::system((env + "wineserver -w >/dev/null 2>&1").c_str());
  EXPECT_FALSE(winePrefixInUse(prefix));
}

// The key-value reader on what Steam writes and on damaged text.
TEST(ValveKeyValuesTest, ReadsBlocksEscapesConditionsAndRejectsDamage) {
  std::string error;
  // The text holds a // line, an escaped backslash, a [$WIN32] condition, an unquoted key and
  // value, an empty sub-block, and \t inside a value.
  const auto top = parseKeyValues(
      "// head\n\"A\" { \"k\" \"v\\\\x\" [$WIN32] bare word \"sub\" { } }\n\"B\" \"tab\\there\"", error);
  ASSERT_TRUE(top) << error;
  ASSERT_EQ(top->size(), 2u);
  // Keys match without regard to case: "A" is found as "a" and "k" as "K".
  EXPECT_TRUE((*top)[0].is("a"));
  // The C++ literal "v\\\\x" is v\\x in the parsed text, which the reader turns into a single
  // backslash.
  EXPECT_EQ((*top)[0].text("K"), "v\\x");
  EXPECT_EQ((*top)[0].text("bare"), "word");
  EXPECT_TRUE((*top)[0].find("sub")->isBlock);
  EXPECT_EQ((*top)[1].value, "tab\there");

  const struct {
    std::string text;
    const char* problem;
  } damaged[] = {
      {"\"A\" {\n\"k\" \"v\"\n", "line 3: a block is not closed"},
      {"\"A\" \"v\" }", "line 1: a \"}\" closes no block"},
      {"\"A\"", "line 1: the key \"A\" has no value"},
      {"\"A\" \"unclosed\n\n", "line 3: a quoted text is not closed"},
      {"\"A\" {", "line 1: a block is not closed"},
      {std::string(100, '{'), "line 1: a key was expected"},
      {"\"k\" " + std::string(200, '{'), "line 1: a key was expected"},
  };
  for (const auto& c : damaged) {
    error.clear();
    EXPECT_FALSE(parseKeyValues(c.text, error)) << c.text;
    EXPECT_EQ(error, c.problem) << c.text;
  }
  // Deep nesting ends with a reason, not with the stack.
  std::string deep;
  // 10000 nested blocks on one line. The reader must stop with a message rather than exhaust the
  // stack.
  for (int i = 0; i < 10000; ++i) deep += "\"k\" { ";
  error.clear();
  EXPECT_FALSE(parseKeyValues(deep, error));
  EXPECT_EQ(error, "line 1: blocks are nested too deeply");
}

}  // namespace
}  // namespace pgv::platform
