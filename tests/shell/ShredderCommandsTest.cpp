// The shredder commands end to end through the stdio skin host: the pending lists, the
// confirmations, cancelling a running shred, the drive shred, delete-by-type and the
// drive list.

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "tests/shell/ShellFixture.h"

namespace pgv::test {
namespace {

// The English texts the shredder's boxes and progress display use.
namespace shred {
// The English texts the program is expected to set. Each is compared exactly, so any change of
// wording fails these tests.
inline const std::string kFilesTitle = "Shred files";
inline const std::string kFoldersTitle = "Shred folders";
inline const std::string kDriveTitle = "Shred free space";
inline const std::string kChooseDrive = "Please choose a drive first.";
inline const std::string kInProgress = "Shredding in progress, please wait...";
inline const std::string kShreddingFiles = "Shredding files";
inline const std::string kNotFound = "Not found";
inline const std::string kByType = "Delete by file type";
}  // namespace shred

// Helpers for files under the machine's C: and for the two places a shredder command can stop: the
// ask dialog of an add and the message box of a confirmation.
class ShredderCommandsTest : public ShellTest {
 protected:
  // The content defaults to secret, which a stopped shred must leave unchanged.
  void put(const std::string& relative, const std::string& content = "secret") {
    writeHostFile(hostC(relative), content);
  }
  bool existsC(const std::string& relative) const { return hostFileExists(hostC(relative)); }
  // The text of the day's log files (whatever day the program's clock says).
  std::string dayLog() const {
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(programFolderHost() + "/Logs")) {
      if (entry.path().string().ends_with("_Log.txt")) text += readHostFile(entry.path().string());
    }
    return text;
  }

  // Sends an add command and answers its dialog; the events of both.
  Events add(SkinSession& session, const std::string& command, const std::optional<std::string>& answer) {
    session.command("mainfrm", command);
    Events asked = session.untilIdle();
    EXPECT_EQ(lastEvent(asked), Json({{"ev", "idle"}, {"waiting", "ask"}}));
    session.answer(answer);
    return session.untilIdle();
  }
  // Sends a confirmed command; the events up to the box, and after the answer.
  Events confirmed(SkinSession& session, const std::string& command, const std::string& args, const std::string& title,
                   const std::string& button, Events* box = nullptr) {
    session.command("mainfrm", command, args);
    Events shown = session.untilIdle();
    EXPECT_EQ(lastEvent(shown), Json({{"ev", "idle"}, {"waiting", "msgboxWindow"}}));
    EXPECT_EQ(lastSet(shown, "msgboxWindow", "_root.title1"), title);
    if (box) *box = shown;
    session.command("msgboxWindow", title, button);
    return session.untilIdle();
  }
};

// The list refuses a path found inside one it already holds, not only an equal one. C:\a.txt is
// refused while C:\a.txt.bak is held, and accepted once that one is dropped. A cancel or blanks
// add nothing.
TEST_F(ShredderCommandsTest, ThePendingFileListRefusesWhatItAlreadyHolds) {
  auto session = startAndWait();
  struct Step {
    const char* command;  // an add command, or the drop command with its argument
    std::optional<std::string> answer;
    bool added;
  };
  const Step steps[] = {
      {"add", "C:\\a.txt.bak", true},
      {"add", "C:\\a.txt", false},  // occurs inside the first
      {"add", "C:\\b.txt", true},
      {"add", "C:\\b.txt", false},
      {"add", std::nullopt, false},  // cancelled dialog
      {"add", "   ", false},
      {"drop", "C:\\a.txt.bak", false},
      {"add", "C:\\a.txt", true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << step.command << " " << step.answer.value_or("(cancel)"));
    // A drop step removes its path through IDC_FS_SHREDFILESDEL, with no dialog.
    if (std::string(step.command) == "drop") {
      session->command("mainfrm", "IDC_FS_SHREDFILESDEL", *step.answer);
      session->untilIdle();
      continue;
    }
    const Events events = add(*session, "IDC_FS_ADDFILETOSHRED", step.answer);
    // A refusal sets no DoAdd_SFI at all, so the expected value is std::nullopt rather than false.
    EXPECT_EQ(lastSet(events, "mainfrm", "_root.DoAdd_SFI"),
              step.added ? std::optional<std::string>("true") : std::nullopt);
    if (step.added) {
      EXPECT_EQ(lastSet(events, "mainfrm", "_root.CurrentItem_SFI"), step.answer);
    }
  }
}

// A drive root is refused even when first offered. A duplicate is refused until it is removed with
// IDC_FS_SHREDFOLDERSDEL, as the last step shows.
TEST_F(ShredderCommandsTest, ThePendingFolderListRefusesDriveRootsAndDuplicates) {
  auto session = startAndWait();
  struct Step {
    std::optional<std::string> answer;
    bool added;
  };
  for (const Step& step : {Step{"C:\\", false}, Step{"C:\\Temp", true}, Step{"C:\\Temp", false},
                           Step{std::nullopt, false}, Step{"D:\\Data", true}}) {
    SCOPED_TRACE(step.answer.value_or("(cancel)"));
    const Events events = add(*session, "IDC_FS_ADDFOLDERSTOSHRED", step.answer);
    EXPECT_EQ(lastSet(events, "mainfrm", "_root.DoAdd_SFO"),
              step.added ? std::optional<std::string>("true") : std::nullopt);
    if (step.added) {
      EXPECT_EQ(lastSet(events, "mainfrm", "_root.CurrentItem_SFO"), step.answer);
    }
  }
  session->command("mainfrm", "IDC_FS_SHREDFOLDERSDEL", "C:\\Temp");
  session->untilIdle();
  EXPECT_EQ(lastSet(add(*session, "IDC_FS_ADDFOLDERSTOSHRED", "C:\\Temp"), "mainfrm", "_root.DoAdd_SFO"), "true");
}

// Only a.txt is pending, yet the shred argument lists both files, separated by bars with a bar at
// each end, and the yes shreds both.
TEST_F(ShredderCommandsTest, FilesAreShreddedOnlyWhenTheUserSaysYes) {
  put("docs/a.txt");
  put("docs/b.txt");
  auto session = startAndWait();
  add(*session, "IDC_FS_ADDFILETOSHRED", "C:\\docs\\a.txt");

  Events box;
  const Events no =
      confirmed(*session, "IDC_FS_SHREDFILES", "|C:\\docs\\a.txt|C:\\docs\\b.txt|", shred::kFilesTitle, en::kNo, &box);
  EXPECT_GE(
      indexOf(box, {{"ev", "set"},
                    {"win", "msgboxWindow"},
                    {"name", "_root.message"},
                    {"value", "Do you really want to shred the selected files? Shredded files cannot be recovered."}}),
      0);
  EXPECT_TRUE(existsC("docs/a.txt"));
  EXPECT_TRUE(existsC("docs/b.txt"));
  // No shred_SFI_Now after a no: nothing ran.
  EXPECT_EQ(lastSet(no, "mainfrm", "shred_SFI_Now"), std::nullopt);
  // a.txt is still refused after the no, so the pending list survives a declined box.
  EXPECT_EQ(lastSet(add(*session, "IDC_FS_ADDFILETOSHRED", "C:\\docs\\a.txt"), "mainfrm", "_root.DoAdd_SFI"),
            std::nullopt)
      << "the pending list is kept after a no";

  const Events yes =
      confirmed(*session, "IDC_FS_SHREDFILES", "|C:\\docs\\a.txt|C:\\docs\\b.txt|", shred::kFilesTitle, en::kYes);
  EXPECT_FALSE(existsC("docs/a.txt"));
  EXPECT_FALSE(existsC("docs/b.txt"));
  // The expected order is resultmsg 1, then each file's name in LogForm in list order, then
  // resultmsg 0.
  const int start = indexOf(yes, {{"ev", "set"}, {"name", "_root.resultmsg"}, {"value", "1"}});
  const int first = indexOf(yes, {{"ev", "set"}, {"win", "LogForm"}, {"name", "_root.LogFile"}, {"value", "a.txt"}});
  const int second = indexOf(yes, {{"ev", "set"}, {"win", "LogForm"}, {"name", "_root.LogFile"}, {"value", "b.txt"}});
  const int end = indexOf(yes, {{"ev", "set"}, {"name", "_root.resultmsg"}, {"value", "0"}});
  EXPECT_LT(start, first);
  EXPECT_LT(first, second);
  EXPECT_LT(second, end);
  EXPECT_EQ(lastSet(yes, "mainfrm", "_root.shredder"), shred::kInProgress);
  EXPECT_EQ(lastSet(yes, "mainfrm", "_root.shredTitle"), shred::kShreddingFiles);
  EXPECT_EQ(lastSet(yes, "mainfrm", "_root.shredMsg"), "1");
  EXPECT_EQ(lastSet(yes, "mainfrm", "shred_SFI_Now"), "1");
  // ViewLogBtn is set because the day's log grew, and the log then names the shredded paths.
  EXPECT_EQ(lastSet(yes, "LogForm", "_root.ViewLogBtn"), "1") << "the day's log grew";
  EXPECT_NE(dayLog().find("C:\\docs\\b.txt"), std::string::npos);
  // After a shred the pending list is empty, so a.txt is accepted again.
  EXPECT_EQ(lastSet(add(*session, "IDC_FS_ADDFILETOSHRED", "C:\\docs\\a.txt"), "mainfrm", "_root.DoAdd_SFI"), "true")
      << "the pending list is cleared after a shred";
}

// A chosen path that is not there is named to the user after the shred, in one box with
// every such path, instead of passing for done.
TEST_F(ShredderCommandsTest, PathsThatAreNotThereAreNamedAfterTheShred) {
  // here/sub is a folder. Named in the files list, it counts as not found, while the folder list,
  // which has no bars at its ends, finds it and shreds it. Both cases share one session: the first
  // shreds a.txt and the second shreds sub.
  put("here/a.txt");
  put("here/sub/b.txt");
  struct Case {
    const char* command;
    const char* title;
    const char* list;
    const char* lead;
    std::vector<std::string> missing;
  } cases[] = {
      {"IDC_FS_SHREDFILES", "Shred files", "|C:\\gone.txt|C:\\here\\a.txt|C:\\here\\sub|",
       "These files were not found and were not shredded:", {"C:\\gone.txt", "C:\\here\\sub"}},
      {"IDC_FS_SHREDFOLDERS", "Shred folders", "C:\\nothing|C:\\here\\sub",
       "These folders were not found and were not shredded:", {"C:\\nothing"}},
  };
  auto session = startAndWait();
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.command);
    const Events events = confirmed(*session, tc.command, tc.list, tc.title, en::kYes);
    EXPECT_EQ(lastEvent(events), Json({{"ev", "idle"}, {"waiting", "msgboxWindow"}}));
    EXPECT_EQ(lastSet(events, "msgboxWindow", "_root.title1"), shred::kNotFound);
    // One lead line, then one missing path per line in list order. For files: the lead, then
    // C:\gone.txt, then C:\here\sub.
    std::string expected = tc.lead;
    for (const std::string& path : tc.missing) expected += "\n" + path;
    EXPECT_EQ(lastSet(events, "msgboxWindow", "_root.message"), expected);
    session->command("msgboxWindow", shred::kNotFound, en::kOk);
    // After OK nothing else is waiting.
    EXPECT_EQ(lastEvent(session->untilIdle()), Json({{"ev", "idle"}}));
  }
  EXPECT_FALSE(existsC("here/a.txt"));
  EXPECT_FALSE(existsC("here/sub"));
}

TEST_F(ShredderCommandsTest, TypedPathsThatWindowsCannotTakeAreRefused) {
  auto session = startAndWait();
  const std::string cases[] = {"C:\\a|b.txt", "C:\\what?.txt", "C:\\<x>", "C:\\tab\there",
                               "C:\\" + std::string(257, 'x')};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    const Events events = add(*session, "IDC_FS_ADDFILETOSHRED", path);
    EXPECT_EQ(lastSet(events, "mainfrm", "_root.DoAdd_SFI"), std::nullopt);
    // Each refused path gives exactly one notice.
    ASSERT_EQ(eventsOf(events, "notice").size(), 1u);
    EXPECT_NE(eventsOf(events, "notice")[0]["text"].get<std::string>().find("This path cannot be used"),
              std::string::npos);
  }
  // The longest path Windows takes, 259 characters, is accepted.
  EXPECT_EQ(lastSet(add(*session, "IDC_FS_ADDFOLDERSTOSHRED", "C:\\" + std::string(256, 'x')), "mainfrm",
                    "_root.DoAdd_SFO"),
            "true");
}

// A folder shred removes the folder together with its subfolders, and LogForm names files found in
// those subfolders, such as deep.txt.
TEST_F(ShredderCommandsTest, FoldersAreShreddedWithEverythingInThem) {
  put("old/sub/deep.txt");
  put("old/top.doc");
  auto session = startAndWait();

  // A no leaves every file in place.
  const Events no = confirmed(*session, "IDC_FS_SHREDFOLDERS", "C:\\old", shred::kFoldersTitle, en::kNo);
  EXPECT_TRUE(existsC("old/sub/deep.txt"));

  const Events yes = confirmed(*session, "IDC_FS_SHREDFOLDERS", "|C:\\old|", shred::kFoldersTitle, en::kYes);
  EXPECT_FALSE(existsC("old"));
  EXPECT_EQ(lastSet(yes, "mainfrm", "_root.shredTitle"), "Shredding folders");
  EXPECT_EQ(lastSet(yes, "mainfrm", "shred_SFO_Now"), "1");
  EXPECT_GE(indexOf(yes, {{"ev", "set"}, {"win", "LogForm"}, {"name", "_root.LogFile"}, {"value", "deep.txt"}}), 0);
}

TEST_F(ShredderCommandsTest, CancelArrivingDuringAShredStopsIt) {
  for (const char* name : {"c/1.txt", "c/2.txt", "c/3.txt"}) put(name);
  auto session = startAndWait();

  // A cancel sent before the command does not count: the flag is cleared before the box.
  session->command("mainfrm", "ID_FS_CANCELSHREDDER");
  session->untilIdle();
  // This yes still shreds, so the cancel sent before the command did not carry over.
  confirmed(*session, "IDC_FS_SHREDFILES", "C:\\c\\1.txt", shred::kFilesTitle, en::kYes);
  EXPECT_FALSE(existsC("c/1.txt"));

  // The cancel queued right behind the "yes" reaches the program while the shred runs:
  // the shred's first yield delivers it, nested, and the shred stops.
  session->command("mainfrm", "IDC_FS_SHREDFILES", "C:\\c\\2.txt|C:\\c\\3.txt");
  session->untilIdle();
  session->sendLines({Json({{"win", "msgboxWindow"}, {"cmd", shred::kFilesTitle}, {"args", en::kYes}}).dump(),
                      Json({{"win", "mainfrm"}, {"cmd", "ID_FS_CANCELSHREDDER"}, {"args", ""}}).dump()});
  const Events events = session->untilIdle();
  // Both files stay, and 2.txt keeps its content unchanged.
  EXPECT_TRUE(existsC("c/2.txt"));
  EXPECT_TRUE(existsC("c/3.txt"));
  EXPECT_EQ(readHostFile(hostC("c/2.txt")), "secret");
  // shred_SFI_Now is still set and the program ends idle: the cancel stops the shred, not the
  // command.
  EXPECT_EQ(lastSet(events, "mainfrm", "shred_SFI_Now"), "1") << "the command itself runs to its end";
  EXPECT_EQ(lastEvent(events), Json({{"ev", "idle"}}));
}

// With no drive chosen, the drive shred shows a box whose middle button is OK, and nothing starts.
TEST_F(ShredderCommandsTest, TheDriveShredAsksForADriveFirst) {
  auto session = startAndWait();
  session->command("mainfrm", "IDC_FS_SHREDDRIVE");
  const Events box = session->untilIdle();
  EXPECT_EQ(lastSet(box, "msgboxWindow", "_root.message"), shred::kChooseDrive);
  EXPECT_EQ(lastSet(box, "msgboxWindow", "_root.Middle"), en::kOk);
  session->command("msgboxWindow", shred::kDriveTitle, en::kOk);
  EXPECT_EQ(lastEvent(session->untilIdle()), Json({{"ev", "idle"}}));
}

// D: is a small tmpfs, so that wiping its free space costs little.
class DriveShredTest : public ShredderCommandsTest {
 protected:
  // Skips unless the test runs as root and the mount succeeds. keep.txt must survive. TmpShred.7
  // is written as a filler left by a killed wipe, so its removal shows that a wipe ran.
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small drive for the drive shred needs root";
    ::mkdir(drive_.path().c_str(), 0755);
    // 24 MB keeps the free space that the wipe fills small.
    if (::mount("tmpfs", drive_.path().c_str(), "tmpfs", 0, "size=24m") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    // Set only after a successful mount, so TearDown unmounts only what SetUp mounted, even after
    // a skip.
    mounted_ = true;
    // The link under dosdevices makes the mount the program's D:.
    ASSERT_EQ(::symlink(drive_.path().c_str(), (machine() + "/dosdevices/d:").c_str()), 0);
    writeHostFile(drive_ / "keep.txt", "stays");
    writeHostFile(drive_ / "TmpShred.7", "left by a wipe that was killed");
  }
  void TearDown() override {
    if (mounted_) ::umount(drive_.path().c_str());
  }
  bool onDrive(const std::string& name) const { return hostFileExists(drive_ / name); }

  // Chooses D:, sets the free-space flag with each argument in turn, and shreds.
  Events shredDrive(SkinSession& session, const std::vector<std::string>& flags) {
    // Each flag is sent and waited for in turn before the confirmed shred, which has empty
    // arguments.
    session.command("mainfrm", "IDC_FS_HD_SHRED", "D:\\");
    session.untilIdle();
    for (const std::string& flag : flags) {
      session.command("mainfrm", "IDC_FS_SH_SFSO", flag);
      session.untilIdle();
    }
    return confirmed(session, "IDC_FS_SHREDDRIVE", "", shred::kDriveTitle, en::kYes);
  }

 private:
  TempDir drive_;
  bool mounted_ = false;
};

// A wipe with the flag on: the filler is gone, keep.txt stays, and the cursor and progress bar
// change in a fixed order.
TEST_F(DriveShredTest, WithTheFreeSpaceFlagTheDriveShredWipesTheFreeSpace) {
  auto session = startAndWait();
  const Events events = shredDrive(*session, {"true", "TRUE"});  // upper case changes nothing

  EXPECT_FALSE(onDrive("TmpShred.7")) << "the wipe ran: it removed an earlier wipe's filler";
  EXPECT_FALSE(onDrive("TmpShred.1"));
  EXPECT_TRUE(onDrive("keep.txt"));
  const int on = indexOf(events, {{"ev", "set"}, {"name", "_root.ProgressBarState"}, {"value", "1"}});
  const int off = indexOf(events, {{"ev", "set"}, {"name", "_root.ProgressBarState"}, {"value", "0"}});
  EXPECT_GE(on, 0);
  EXPECT_LT(on, off);
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.shredTitle"), "Shredding free space");
  EXPECT_LT(indexOf(events, {{"ev", "cursor"}, {"value", "busy"}}), on);
  // The third argument starts the search at off. The arrow cursor must come after the progress bar
  // goes off, while busy comes before it goes on.
  EXPECT_GT(indexOf(events, {{"ev", "cursor"}, {"value", "arrow"}}, off), off);
}

// A cancel during the wipe leaves shredStopped at 1, a Stopped line shown in LogForm and no
// filler. The next shred that runs to its end resets shredStopped to 0.
TEST_F(DriveShredTest, AStoppedWipeLeavesALogLineAndAStoppedStateUntilTheNextShred) {
  auto session = startAndWait();
  // Each command to its idle: sent together, an idle between two of them could end the
  // wait before the question is up, and the answer and the stop would come too early.
  session->command("mainfrm", "IDC_FS_HD_SHRED", "D:\\");
  session->untilIdle();
  session->command("mainfrm", "IDC_FS_SH_SFSO", "true");
  session->untilIdle();
  session->command("mainfrm", "IDC_FS_SHREDDRIVE");
  session->untilIdle();
  // Yes and cancel go in one write, so the cancel reaches the program while the wipe runs.
  session->sendLines({Json({{"win", "msgboxWindow"}, {"cmd", shred::kDriveTitle}, {"args", en::kYes}}).dump(),
                      Json({{"win", "mainfrm"}, {"cmd", "ID_FS_CANCELSHREDDER"}, {"args", ""}}).dump()});
  const Events stopped = session->untilIdle();
  EXPECT_EQ(lastSet(stopped, "mainfrm", "_root.shredStopped"), "1");
  EXPECT_EQ(lastSet(stopped, "LogForm", "_root.LogFile"), "Stopped: the drive was only partly shredded.");
  EXPECT_GE(indexOf(stopped, {{"ev", "show"}, {"win", "LogForm"}}), 0);
  EXPECT_FALSE(onDrive("TmpShred.1")) << "no filler is left behind";

  // The next drive shred clears the state and, run to its end, reports no stop.
  const Events again = confirmed(*session, "IDC_FS_SHREDDRIVE", "", shred::kDriveTitle, en::kYes);
  EXPECT_EQ(lastSet(again, "mainfrm", "_root.shredStopped"), "0");
  // A run to its end sets no LogFile line.
  EXPECT_EQ(lastSet(again, "LogForm", "_root.LogFile"), std::nullopt);
}

// D: is a folder of the machine (dosdevices/d: -> ../drive_d), E: a second name of C:.
class WholeDriveShredTest : public ShredderCommandsTest {
 protected:
  // Relative targets are read from the dosdevices folder, so d: is the drive_d folder and e: is a
  // second name for drive_c.
  WholeDriveShredTest() {
    ::mkdir(hostD("").c_str(), 0755);
    link("d:", "../drive_d");
    link("e:", "../drive_c");
  }
  std::string hostD(const std::string& relative) const { return machine() + "/drive_d/" + relative; }
  void link(const std::string& drive, const std::string& target) {
    // A failed link is recorded with its drive but does not stop the fixture.
    if (::symlink(target.c_str(), (machine() + "/dosdevices/" + drive).c_str()) != 0) ADD_FAILURE() << drive;
  }
  // Sorted, so comparisons do not depend on directory order.
  static std::vector<std::string> names(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
  }
  Events chooseDrive(SkinSession& session, const std::string& drive) {
    session.command("mainfrm", "IDC_FS_HD_SHRED", drive);
    return session.untilIdle();
  }
};

// D: holds a file, a nested folder and two links to data outside it. A yes must empty the root
// without following the links, so the outside data stays.
TEST_F(WholeDriveShredTest, YesEmptiesTheDriveAndKeepsItsRootAndWhatItsLinksPointAt) {
  TempDir outside;
  writeHostFile(outside / "folder/precious.txt", "outside data");
  writeHostFile(outside / "single.txt", "single");
  writeHostFile(hostD("top.txt"), "secret");
  writeHostFile(hostD("sub/deeper/deep.txt"), "secret");
  ASSERT_EQ(::symlink((outside / "folder").c_str(), hostD("sub/dirlink").c_str()), 0);
  ASSERT_EQ(::symlink((outside / "single.txt").c_str(), hostD("filelink.txt").c_str()), 0);
  auto session = startAndWait();
  chooseDrive(*session, "D:\\");

  // A no leaves all three root entries.
  confirmed(*session, "IDC_FS_SHREDDRIVE", "", shred::kDriveTitle, en::kNo);
  EXPECT_EQ(names(hostD("")), (std::vector<std::string>{"filelink.txt", "sub", "top.txt"}));

  const Events yes = confirmed(*session, "IDC_FS_SHREDDRIVE", "", shred::kDriveTitle, en::kYes);
  EXPECT_TRUE(names(hostD("")).empty());
  // The root itself stays, as an empty folder.
  EXPECT_TRUE(std::filesystem::is_directory(hostD("")));
  EXPECT_EQ(readHostFile(outside / "folder/precious.txt"), "outside data");
  EXPECT_EQ(readHostFile(outside / "single.txt"), "single");
  EXPECT_GE(indexOf(yes, {{"ev", "set"}, {"win", "LogForm"}, {"name", "_root.LogFile"}, {"value", "deep.txt"}}), 0);
  const int on = indexOf(yes, {{"ev", "set"}, {"name", "_root.ProgressBarState"}, {"value", "1"}});
  EXPECT_GE(on, 0);
  // The search starts at on, so the progress bar must go off after it went on.
  EXPECT_GT(indexOf(yes, {{"ev", "set"}, {"name", "_root.ProgressBarState"}, {"value", "0"}}, on), on);
  EXPECT_EQ(lastEvent(yes), Json({{"ev", "idle"}}));
}

// A drive is refused, with its reason and an OK box, when it holds the system (C:, or e: in lower
// case naming the same folder) or is not a disk of the machine (Z:, the host root, and Q:, which
// is not mapped). No shred starts.
TEST_F(WholeDriveShredTest, TheSystemDriveAndDrivesOfNoUseAreRefusedWithTheReason) {
  const std::string holdsSystem =
      "This drive cannot be shredded: it holds Windows or Purgavia. Shredding it would destroy the running system "
      "and the program with its logs and backups.";
  const std::string notADrive =
      "This drive cannot be shredded: it is not a hard disk or removable drive of this computer.";
  const struct {
    const char* drive;
    const std::string& message;
  } cases[] = {
      {"C:\\", holdsSystem},  // the Windows drive
      {"e:\\", holdsSystem},  // C:'s folder under a second letter
      {"Z:\\", notADrive},    // the host's root
      {"Q:\\", notADrive},    // no drive at all
  };
  put("keep.txt");
  auto session = startAndWait();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drive);
    chooseDrive(*session, c.drive);
    session->command("mainfrm", "IDC_FS_SHREDDRIVE");
    const Events box = session->untilIdle();
    EXPECT_EQ(lastSet(box, "msgboxWindow", "_root.message"), c.message);
    EXPECT_EQ(lastSet(box, "msgboxWindow", "_root.Middle"), en::kOk);
    session->command("msgboxWindow", shred::kDriveTitle, en::kOk);
    const Events after = session->untilIdle();
    EXPECT_EQ(lastSet(after, "mainfrm", "_root.ProgressBarState"), std::nullopt) << "no shred started";
    EXPECT_EQ(lastEvent(after), Json({{"ev", "idle"}}));
  }
  // C: keeps both the test's file and the program's own skin file.
  EXPECT_TRUE(existsC("keep.txt"));
  EXPECT_TRUE(existsC("Program Files/Purgavia/skin/msgs.ini"));
}

// Only mid.tmp is shredded: 500 bytes is under 1 KB, 3000 is over 2 KB, mid.doc is another type,
// and sub/mid.tmp lies below the folder. The folder and type come from the skin variables set
// below, not from the arguments.
TEST_F(ShredderCommandsTest, DeleteByTypeShredsOneTypeInOneFolderWithinTheSizeWindow) {
  put("t/small.tmp", std::string(500, 'x'));
  put("t/mid.tmp", std::string(1500, 'x'));
  put("t/big.tmp", std::string(3000, 'x'));
  put("t/mid.doc", std::string(1500, 'x'));
  put("t/sub/mid.tmp", std::string(1500, 'x'));
  auto session = startAndWait();
  session->setVariable("mainfrm", "_root.PathValue", "C:\\t");
  session->setVariable("mainfrm", "_root.FileTypeValue", "tmp");

  // Each of these does nothing and shows no box: undefined in the first or second field, a size
  // that is not a number, or fewer than four fields.
  for (const char* ignored : {"undefined,b,2,1", "a,undefined,2,1", "a,b,two,1", "a,b,2"}) {
    session->command("mainfrm", "IDC_FS_DELETE", ignored);
    EXPECT_EQ(lastEvent(session->untilIdle()), Json({{"ev", "idle"}})) << ignored;
  }
  EXPECT_TRUE(existsC("t/mid.tmp"));

  // Nothing is shredded before the user has said yes to a question that names it all.
  Events box;
  // The third and fourth fields are the size bounds in KB, largest first: 2,1 reads as from 1 KB
  // to 2 KB. The question names the type, the folder and the bounds.
  confirmed(*session, "IDC_FS_DELETE", "a,b,2,1", shred::kByType, en::kNo, &box);
  EXPECT_EQ(lastSet(box, "msgboxWindow", "_root.message"),
            "Do you really want to shred the files of type \"tmp\" directly in C:\\t, from 1 KB to 2 KB? "
            "Shredded files cannot be recovered.");
  EXPECT_TRUE(existsC("t/mid.tmp"));

  confirmed(*session, "IDC_FS_DELETE", "a,b,2,1", shred::kByType, en::kYes);
  EXPECT_FALSE(existsC("t/mid.tmp"));
  for (const char* kept : {"t/small.tmp", "t/big.tmp", "t/mid.doc", "t/sub/mid.tmp"})
    EXPECT_TRUE(existsC(kept)) << kept;

  // Without a size window the question says so; a folder that is not there is named.
  confirmed(*session, "IDC_FS_DELETE", "a,b,0,0", shred::kByType, en::kNo, &box);
  EXPECT_NE(lastSet(box, "msgboxWindow", "_root.message")->find("C:\\t, of any size?"), std::string::npos);
  session->setVariable("mainfrm", "_root.PathValue", "C:\\nowhere");
  // A folder that is not there goes straight to the Not found box, which is answered with OK.
  confirmed(*session, "IDC_FS_DELETE", "a,b,0,0", shred::kNotFound, en::kOk, &box);
  EXPECT_EQ(lastSet(box, "msgboxWindow", "_root.message"),
            "These folders were not found and were not shredded:\nC:\\nowhere");
}

// a: and d: are linked to empty folders and typed floppy and cdrom under Wine's drive key. Both
// lists then hold A: and C: but not the cdrom D:.
TEST_F(ShredderCommandsTest, TheDriveListHoldsRemovableAndFixedDrives) {
  TempDir floppy, cdrom;
  ASSERT_EQ(::symlink(floppy.path().c_str(), (machine() + "/dosdevices/a:").c_str()), 0);
  ASSERT_EQ(::symlink(cdrom.path().c_str(), (machine() + "/dosdevices/d:").c_str()), 0);
  setValue(platform::HKEY_LOCAL_MACHINE, "Software\\Wine\\Drives", "a:", "floppy");
  setValue(platform::HKEY_LOCAL_MACHINE, "Software\\Wine\\Drives", "d:", "cdrom");

  Events startup;
  auto session = startAndWait(&startup);

  // Both pairs of variables carry the same count and names.
  EXPECT_EQ(lastSet(startup, "mainfrm", "_root.NumberOfDrives"), "2");
  EXPECT_EQ(lastSet(startup, "mainfrm", "_root.NamesOfDrives"), "A:\\|C:\\");
  EXPECT_EQ(lastSet(startup, "mainfrm", "_root.NumberOfDrives2"), "2");
  EXPECT_EQ(lastSet(startup, "mainfrm", "_root.NamesOfDrives2"), "A:\\|C:\\");
}

}  // namespace
}  // namespace pgv::test
