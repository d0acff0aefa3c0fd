// The start-up and uninstall managers: their lists on the skin and their commands.

#include "commands/StartupManagers.h"

#include "tests/shell/ShellFixture.h"

namespace pgv::test {
namespace {

const std::string kWindows = "Software\\Microsoft\\Windows\\CurrentVersion\\";

TEST(StartupList, PairsEachNameWithItsOwnCommand) {
  struct Case {
    const char* what;
    std::string names;  // as Enumerate_Startup appends them: "|" before each
    std::string commands;
    int count;
    std::string text;
  };
  const Case cases[] = {
      {"quotes go, letters are upper case", "|A|B", "|\"C:\\a.exe\" /x|b.exe", 2, "A|C:\\A.EXE /X|B|B.EXE"},
      {"no entries: none counted", "", "", 0, ""},
      // The default value has an empty name, and a value may be empty: both keep their place.
      {"empty names and commands keep their places", "|A||C", "|a.exe|b.exe|", 3, "A|A.EXE||B.EXE|C|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const shell::StartupList list = shell::makeStartupList(c.names, c.commands);
    EXPECT_EQ(list.count, c.count);
    EXPECT_EQ(list.text, c.text);
  }
}

TEST_F(ShellTest, StartupListComesAtLoadAndARemovalTouchesOnlyTheRunKeys) {
  setValue(platform::HKEY_CURRENT_USER, kWindows + "Run", "A", "\"C:\\a.exe\" /x");
  setValue(platform::HKEY_LOCAL_MACHINE, kWindows + "Run", "B", "b.exe");
  setValue(platform::HKEY_LOCAL_MACHINE, kWindows + "RunOnce", "Setup", "c:\\windows\\setup.exe");
  Events started;
  auto session = startAndWait(&started);
  EXPECT_EQ(lastSet(started, "mainfrm", "_root.NumberOfItems_SM"), "3");
  EXPECT_EQ(lastSet(started, "mainfrm", "_root.NamesOfItems_SM"), "A|C:\\A.EXE /X|B|B.EXE|SETUP|C:\\WINDOWS\\SETUP.EXE");

  struct Case {
    const char* name;  // as the skin sends it: the list's upper-case name
    const char* count;
    const char* list;
  };
  const Case cases[] = {
      // Only under the machine's Run key: removed there.
      {"B", "2", "A|C:\\A.EXE /X|SETUP|C:\\WINDOWS\\SETUP.EXE"},
      // RunOnce is not one of the keys a removal touches: the entry is listed again.
      {"SETUP", "2", "A|C:\\A.EXE /X|SETUP|C:\\WINDOWS\\SETUP.EXE"},
      // A name that is gone: nothing happens.
      {"B", "2", "A|C:\\A.EXE /X|SETUP|C:\\WINDOWS\\SETUP.EXE"},
      {"A", "1", "SETUP|C:\\WINDOWS\\SETUP.EXE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session->command("mainfrm", "IDC_FS_WHICHITEM", c.name);
    Events removed = session->untilIdle();
    EXPECT_EQ(lastSet(removed, "mainfrm", "_root.NumberOfItems_SM"), c.count);
    EXPECT_EQ(lastSet(removed, "mainfrm", "_root.NamesOfItems_SM"), c.list);
    const int busy = indexOf(removed, {{"ev", "cursor"}, {"value", "busy"}});
    EXPECT_GE(busy, 0);
    EXPECT_GT(indexOf(removed, {{"ev", "cursor"}, {"value", "arrow"}}, busy), busy);
  }
  session->closeInput();
  Events end;
  session->untilExit(end);
  EXPECT_EQ(userValue(kWindows + "Run", "A"), std::nullopt);
}

TEST_F(ShellTest, UninstallListCountsEveryNameAndStartsTheChosenUninstaller) {
  const std::string uninstall = kWindows + "Uninstall\\";
  const std::pair<const char*, const char*> programs[] = {
      {"Alpha Editor", "C:\\Alpha\\uninst.exe"},
      {"Beta Player", "\"C:\\Program Files\\Beta\\unins000.exe\" /SILENT"},
      {"Gamma Tools", "C:\\Gamma\\remove.exe \"C:\\Gamma\\install.log\""},
      {"Delta", "C:\\Delta\\un.exe"},
      {"Epsilon", "C:\\Epsilon\\un.exe"},
  };
  int n = 0;
  for (const auto& [name, command] : programs) {
    const std::string key = uninstall + "P" + std::to_string(++n);
    setValue(platform::HKEY_LOCAL_MACHINE, key, "DisplayName", name);
    setValue(platform::HKEY_LOCAL_MACHINE, key, "UninstallString", command);
  }
  // Without a display name a program is not listed.
  setValue(platform::HKEY_LOCAL_MACHINE, uninstall + "P6", "UninstallString", "C:\\hidden.exe");

  Events started;
  auto session = startAndWait(&started);
  EXPECT_EQ(lastSet(started, "mainfrm", "_root.NumberOfItems_UP"), "5");
  EXPECT_EQ(lastSet(started, "mainfrm", "_root.NamesOfItems_UP"), "ALPHA EDITOR|BETA PLAYER|GAMMA TOOLS|DELTA|EPSILON");

  struct Case {
    const char* name;
    const char* started;  // the command line the skin is asked to run; nullptr: none
  };
  const Case cases[] = {
      // The quoted program path alone, still quoted as a command line needs it.
      {"beta player", "\"C:\\Program Files\\Beta\\unins000.exe\""},
      {"GAMMA TOOLS", "C:\\Gamma\\remove.exe"},
      {"Omega", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session->command("mainfrm", "IDC_FS_UNISTALLPROGRAMS", c.name);
    Events events = session->untilIdle();
    const Events runs = eventsOf(events, "shell");
    if (c.started) {
      ASSERT_EQ(runs.size(), 1u);
      EXPECT_EQ(runs[0]["verb"], "run");
      EXPECT_EQ(runs[0]["target"], c.started);
      EXPECT_EQ(runs[0]["show"], 2);  // minimised
    } else {
      EXPECT_TRUE(runs.empty());
    }
    // The list is sent again at once; the uninstaller runs on its own.
    EXPECT_EQ(lastSet(events, "mainfrm", "_root.NumberOfItems_UP"), "5");
  }
}

}  // namespace
}  // namespace pgv::test
