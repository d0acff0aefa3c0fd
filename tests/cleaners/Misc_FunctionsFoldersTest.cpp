// The folder traces of Misc_Functions: what each cleaner shreds and what it leaves.

#include "engine/cleaners/FolderPaths.h"
#include "engine/cleaners/Misc_Functions.h"
#include "engine/services/cRegistry.h"
#include "tests/cleaners/CleanerFixture.h"

namespace pgv::test {
namespace {

// The profile folder, and the Shell Folders key with its hive name, since setText takes full key
// paths.
const std::string kProfileFolder = CleanerTest::kProfile;
const std::string kUserShellFolders =
    std::string("HKEY_CURRENT_USER\\") + CleanerTest::kShellFolders;

// folderBelow appends "\temp" only to a drive-qualified or UNC absolute base. It adds no second
// backslash after a trailing one and adds one after a bare "C:". Empty, blank, rooted, relative
// and drive-relative bases give "".
TEST(FolderPaths, RefusesSuffixesAloneAndDriveRoots) {
  struct Case {
    const char* base;
    const char* below;  // folderBelow(base, "temp")
  } cases[] = {
      {"C:\\Documents and Settings\\u\\Local Settings", "C:\\Documents and Settings\\u\\Local Settings\\temp"},
      {"C:\\WINDOWS\\", "C:\\WINDOWS\\temp"},
      {"C:\\", "C:\\temp"},
      {"C:", "C:\\temp"},
      {"\\\\server\\share\\profile", "\\\\server\\share\\profile\\temp"},
      {"", ""},
      {"   ", ""},
      {"\\", ""},
      {"Local Settings", ""},
      {"C:relative", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::folderBelow(c.base, "temp"), c.below) << c.base;

  // isCleanableFolder accepts folders below a drive root or share, in either letter case and with
  // a trailing backslash. It rejects drive roots, a share root, and driveless, relative and
  // drive-relative paths.
  struct Folder {
    const char* path;
    bool cleanable;
  } folders[] = {
      {"C:\\WINDOWS\\Temp", true}, {"c:\\x\\", true},       {"\\\\server\\share\\dir", true},
      {"C:", false},               {"C:\\", false},         {"C:\\\\", false},
      {"\\temp", false},           {"", false},             {"temp", false},
      {"\\\\server\\share", false}, {"C:temp", false},
  };
  for (const Folder& f : folders) EXPECT_EQ(engine::isCleanableFolder(f.path), f.cleanable) << f.path;
}

class Misc_FunctionsFolders : public CleanerTest {
 protected:
  const std::string userTemp = kProfileFolder + "\\Local Settings\\Temp";
  const std::string burning = kProfileFolder + "\\Local Settings\\Application Data\\Microsoft\\CD Burning";
  const std::string templates = kProfileFolder + "\\Templates";
  const std::string recent = kProfileFolder + "\\Recent";
};

// Both temp folders are emptied at every depth and kept, and a sibling in Local Settings survives.
// ShowLog gets bare file names only, never a folder, and the sort removes any ordering.
TEST_F(Misc_FunctionsFolders, CleanTempEmptiesAndRecreatesBothTempFolders) {
  put(userTemp + "\\~setup.tmp");
  makeFolder(userTemp + "\\sub");
  put(userTemp + "\\sub\\deep.tmp");
  put("C:\\WINDOWS\\Temp\\install.log");
  put(kProfileFolder + "\\Local Settings\\keep.dat");
  engine::Misc_Functions misc;
  misc.setListener(&shown);
  misc.CleanTemp();
  for (const std::string& folder : {userTemp, std::string("C:\\WINDOWS\\Temp")}) {
    EXPECT_TRUE(exists(folder)) << folder;
    std::vector<platform::FindEntry> entries;
    (void)machine.platform().files().find(folder + "\\*", entries);
    EXPECT_EQ(entries.size(), 2u) << folder;  // "." and ".."
  }
  EXPECT_TRUE(exists(kProfileFolder + "\\Local Settings\\keep.dat"));
  std::sort(shown.lines.begin(), shown.lines.end());
  EXPECT_EQ(shown.lines, (std::vector<std::string>{"deep.tmp", "install.log", "~setup.tmp"}));

  // A temp folder that did not exist is there afterwards.
  ASSERT_EQ(machine.platform().files().removeDirectory(userTemp), platform::status::Success);
  misc.CleanTemp();
  EXPECT_TRUE(exists(userTemp));
}

// An empty, blank or absent Local Settings value must not turn into C:\temp, while the Windows
// temp folder is still emptied and kept.
TEST_F(Misc_FunctionsFolders, CleanTempWithoutLocalSettingsNeverTouchesTheDriveRoot) {
  makeFolder("C:\\temp");
  put("C:\\temp\\mine.txt", "the user's own file");
  put("C:\\WINDOWS\\Temp\\old.tmp");
  // nullptr stands for deleting the value rather than writing one.
  for (const char* value : std::initializer_list<const char*>{"", "   ", nullptr}) {
    SCOPED_TRACE(value ? std::string("\"") + value + "\"" : "absent");
    if (value) {
      setText(kUserShellFolders, "Local Settings", value);
    } else {
      engine::cRegistry reg;
      reg.setClassKey(engine::HKEY_CURRENT_USER);
      reg.setSectionKey(kShellFolders);
      reg.setValueKey("Local Settings");
      reg.DeleteValue();
    }
    engine::Misc_Functions misc;
    misc.CleanTemp();
    EXPECT_TRUE(exists("C:\\temp\\mine.txt"));
    EXPECT_FALSE(exists("C:\\WINDOWS\\Temp\\old.tmp"));
    EXPECT_TRUE(exists("C:\\WINDOWS\\Temp"));
  }
}

// The cleaners run in turn on one seeded tree, so later checks also show that earlier cleaners
// left the other folders alone.
TEST_F(Misc_FunctionsFolders, EachFolderCleanerKeepsWhatItShould) {
  put(burning + "\\song.wav");
  makeFolder(burning + "\\Album");
  put(burning + "\\Album\\track.wav");
  put(templates + "\\letter.dot");
  makeFolder(templates + "\\Office");
  put(templates + "\\Office\\memo.dot");
  put("C:\\WINDOWS\\setupapi.log");
  put("C:\\WINDOWS\\setupapi.txt");
  makeFolder("C:\\WINDOWS\\Debug");
  put("C:\\WINDOWS\\Debug\\netsetup.LOG");
  put("C:\\WINDOWS\\Debug\\catalog.log.bak");
  makeFolder("C:\\WINDOWS\\Help");
  put("C:\\WINDOWS\\Help\\notepad.chm");
  engine::Misc_Functions misc;

  // CD Burning loses its files at every depth but keeps its subfolders, and Templates is
  // untouched.
  misc.DeleteCDBurningFolder();
  EXPECT_TRUE(exists(burning + "\\Album"));
  EXPECT_FALSE(exists(burning + "\\song.wav"));
  EXPECT_FALSE(exists(burning + "\\Album\\track.wav"));
  EXPECT_TRUE(exists(templates + "\\letter.dot"));

  // Templates goes as a whole folder, while the profile above it stays.
  misc.DeleteTemplatesFolder();
  EXPECT_FALSE(exists(templates));
  EXPECT_TRUE(exists(kProfileFolder));

  // Only names ending in .log, matched regardless of case, go from C:\WINDOWS and its Debug
  // subfolder. The .txt, .log.bak and Help files stay.
  misc.CleanWindowsLogFiles();
  EXPECT_FALSE(exists("C:\\WINDOWS\\setupapi.log"));
  EXPECT_FALSE(exists("C:\\WINDOWS\\Debug\\netsetup.LOG"));
  EXPECT_TRUE(exists("C:\\WINDOWS\\setupapi.txt"));
  EXPECT_TRUE(exists("C:\\WINDOWS\\Debug\\catalog.log.bak"));
  EXPECT_TRUE(exists("C:\\WINDOWS\\Help\\notepad.chm"));

  // Help files go, the Help folder stays, and the call returns 0.
  EXPECT_EQ(misc.CleanWindowsHelpFiles(), 0);
  EXPECT_FALSE(exists("C:\\WINDOWS\\Help\\notepad.chm"));
  EXPECT_TRUE(exists("C:\\WINDOWS\\Help"));
}

TEST_F(Misc_FunctionsFolders, AMissingFolderValueCleansNothing) {
  put("C:\\song.wav");
  put("C:\\letter.dot");
  for (const char* name : {"CD Burning", "Templates", "Recent"}) setText(kUserShellFolders, name, "");
  engine::Misc_Functions misc;
  misc.DeleteCDBurningFolder();
  misc.DeleteTemplatesFolder();
  misc.CleanRecent();
  EXPECT_TRUE(exists("C:\\song.wav"));
  EXPECT_TRUE(exists("C:\\letter.dot"));
  // A value that names a drive root is no folder to clean either.
  setText(kUserShellFolders, "Templates", "C:\\");
  misc.DeleteTemplatesFolder();
  EXPECT_TRUE(exists("C:\\letter.dot"));
  // C:\WINDOWS surviving shows that the drive root was not emptied.
  EXPECT_TRUE(exists("C:\\WINDOWS"));
}

// RecentDocs with its subkeys, StreamMRU and Streams are removed and RunMRU is kept. The Recent
// folder is emptied but kept.
TEST_F(Misc_FunctionsFolders, CleanRecentRemovesTheListsAndTheShortcuts) {
  const std::string explorer = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
  setText(explorer + "\\RecentDocs", "0", "a");
  setText(explorer + "\\RecentDocs\\.txt", "0", "b");
  setText(explorer + "\\StreamMRU", "0", "c");
  setText(explorer + "\\Streams\\0", "ViewView2", "d");
  setText(explorer + "\\RunMRU", "a", "notepad");
  put(recent + "\\letter.doc.lnk", "L shortcut");
  put(recent + "\\Desktop.ini", "[.ShellClassInfo]");
  engine::Misc_Functions misc;
  misc.setListener(&shown);
  misc.CleanRecent();
  for (const char* key : {"\\RecentDocs", "\\StreamMRU", "\\Streams"}) EXPECT_FALSE(keyExists(explorer + key)) << key;
  EXPECT_TRUE(keyExists(explorer + "\\RunMRU"));
  EXPECT_FALSE(exists(recent + "\\letter.doc.lnk"));
  EXPECT_FALSE(exists(recent + "\\Desktop.ini"));
  EXPECT_TRUE(exists(recent));
  // The registry's events name the key as the path was written; a shortcut has no line.
  EXPECT_EQ(shown.lines.front(), "HKey_Current_User\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs\\0");
  // Desktop.ini is reported once by name, and the .lnk not at all.
  EXPECT_EQ(std::count(shown.lines.begin(), shown.lines.end(), "letter.doc.lnk"), 0);
  EXPECT_EQ(std::count(shown.lines.begin(), shown.lines.end(), "Desktop.ini"), 1);
}

// CleanRecBen starts false. CleanRecycleBin returns 0, sets the flag and deletes the file inside
// the bin's subfolder.
TEST_F(Misc_FunctionsFolders, RecycleBinEmptiesTheMachinesBinsAndSetsCleanRecBen) {
  makeFolder("C:\\RECYCLER\\S-1-5-21-0-0-0-1000");
  put("C:\\RECYCLER\\S-1-5-21-0-0-0-1000\\Dc1.txt");
  engine::Misc_Functions misc;
  EXPECT_FALSE(misc.CleanRecBen());
  EXPECT_EQ(misc.CleanRecycleBin(), 0);
  EXPECT_TRUE(misc.CleanRecBen());
  EXPECT_FALSE(exists("C:\\RECYCLER\\S-1-5-21-0-0-0-1000\\Dc1.txt"));
  // Empty bins again: no failure, the flag is set all the same.
  misc.setCleanRecBen(false);
  EXPECT_EQ(misc.CleanRecycleBin(), 0);
  EXPECT_TRUE(misc.CleanRecBen());
}

}  // namespace
}  // namespace pgv::test
