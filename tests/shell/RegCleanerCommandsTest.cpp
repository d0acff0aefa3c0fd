// The registry cleaner commands end to end through the stdio skin host: the scan with
// its findings list, the clean after a confirmation, the restore list and the restore.

#include "tests/shell/ShellFixture.h"

namespace pgv::test {
namespace {

// Key under HKEY_LOCAL_MACHINE whose subkeys the scan reports when the program they point to is
// missing.
const std::string kAppPaths = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths";
// Per-user key that holds one value per cleaned item. The value's name is the item and its data is
// the item's backup text.
const std::string kBackups = "Software\\vuzaz2\\Backups\\Reg";
// Title of the confirmation and report box. Button presses are addressed to the box by this title.
const std::string kCleanTitle = "Clean the registry";

class RegCleanerCommandsTest : public ShellTest {
 protected:
  // Builds an item exactly as the scan lists it, e.g. appItem("a.exe") is
  // "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\a.exe".
  std::string appItem(const std::string& name) { return "HKEY_LOCAL_MACHINE\\" + kAppPaths + "\\" + name; }
  void seedDanglingAppPath(const std::string& name) {
    // The default value (empty name) points at C:\Removed\<name>, which the test never creates, so
    // the scan reports the key.
    setValue(platform::HKEY_LOCAL_MACHINE, kAppPaths + "\\" + name, "", "C:\\Removed\\" + name);
  }
  Events run(SkinSession& session, const std::string& command, const std::string& args = "") {
    session.command("mainfrm", command, args);
    return session.untilIdle();
  }
  // The findings of a scan (nothing but App Paths keys on a fresh machine).
  std::string scan(SkinSession& session, std::string* count = nullptr) {
    const Events events = run(session, "IDC_FS_SCAN_REG");
    // "?" stands in when a variable was not set, so the comparison fails visibly instead of
    // throwing.
    if (count) *count = lastSet(events, "mainfrm", "_root.NumberOfRegItems").value_or("?");
    return lastSet(events, "mainfrm", "_root.NamesOfRegItems").value_or("?");
  }
  // Asserts that the clean opened the confirmation box with the clean title, then presses the
  // button by its label and returns the events that follow.
  Events cleanAnswering(SkinSession& session, const std::string& list, const std::string& button) {
    session.command("mainfrm", "IDC_FS_CLEAN_REG", list);
    Events shown = session.untilIdle();
    EXPECT_EQ(lastEvent(shown), Json({{"ev", "idle"}, {"waiting", "msgboxWindow"}}));
    EXPECT_EQ(lastSet(shown, "msgboxWindow", "_root.title1"), kCleanTitle);
    session.command("msgboxWindow", kCleanTitle, button);
    return session.untilIdle();
  }
};

TEST_F(RegCleanerCommandsTest, AScanWithoutFindingsShowsNoErrorsAndItsLineCleansNothing) {
  Events startup;
  auto session = startAndWait(&startup);
  // The restore list goes out at start-up.
  EXPECT_EQ(lastSet(startup, "mainfrm", "_root.NumberOfRegItems_Restore"), "0");
  EXPECT_EQ(lastSet(startup, "mainfrm", "_root.NamesOfRegItems_Restore"), "");
  EXPECT_EQ(lastSet(startup, "mainfrm", "_root.ShowRegItems_restore"), "1");

  std::string count;
  // With no findings, the list holds the single line "...No Errors..." and the count is "0".
  EXPECT_EQ(scan(*session, &count), "...No Errors...");
  EXPECT_EQ(count, "0");
  // That placeholder line, alone or among other items in any letter case, and an empty list all
  // clean nothing. No box is opened and no variable is set.
  for (const std::string& args : {std::string("...No Errors..."), std::string("x|...no errors...|y"), std::string()}) {
    const Events events = run(*session, "IDC_FS_CLEAN_REG", args);
    EXPECT_EQ(lastEvent(events), Json({{"ev", "idle"}})) << args;  // no confirmation asked
    EXPECT_EQ(eventsOf(events, "set").size(), 0u) << args;
  }
}

TEST_F(RegCleanerCommandsTest, CleaningTwoOfFiveKeepsTheOtherThreeInOrderAndRestoresThem) {
  for (const char* name : {"a.exe", "b.exe", "c.exe", "d.exe", "e.exe"}) seedDanglingAppPath(name);
  auto session = startAndWait();
  std::string count;
  const std::string all = appItem("a.exe") + "|" + appItem("b.exe") + "|" + appItem("c.exe") + "|" +
                          appItem("d.exe") + "|" + appItem("e.exe");
  // The scan lists the five keys in order, a to e.
  ASSERT_EQ(scan(*session, &count), all);
  EXPECT_EQ(count, "5");

  const std::string ticked = appItem("b.exe") + "|" + appItem("d.exe");
  // "No" changes nothing.
  Events events = cleanAnswering(*session, ticked, en::kNo);
  // After "No", the findings list is not re-sent and a new scan still finds all five.
  EXPECT_FALSE(lastSet(events, "mainfrm", "_root.NamesOfRegItems"));
  EXPECT_EQ(scan(*session), all);

  events = cleanAnswering(*session, ticked, en::kYes);
  // After "Yes", the three unticked keys remain in their original order, and the two ticked ones
  // move to the restore list.
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.NumberOfRegItems"), "3");
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.NamesOfRegItems"),
            appItem("a.exe") + "|" + appItem("c.exe") + "|" + appItem("e.exe"));
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.NumberOfRegItems_Restore"), "2");
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.NamesOfRegItems_Restore"), ticked);
  EXPECT_EQ(scan(*session, &count), appItem("a.exe") + "|" + appItem("c.exe") + "|" + appItem("e.exe"));

  // Restoring d.exe removes it from the restore list, leaving only b.exe.
  events = run(*session, "IDC_FS_RESTOREREG", appItem("d.exe"));
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.NumberOfRegItems_Restore"), "1");
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.NamesOfRegItems_Restore"), appItem("b.exe"));
  // The rescan from the restore view finds the restored key again, with its program.
  events = run(*session, "IDC_FS_RESTOREBACK");
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.NamesOfRegItems"),
            appItem("a.exe") + "|" + appItem("c.exe") + "|" + appItem("d.exe") + "|" + appItem("e.exe"));
}

TEST_F(RegCleanerCommandsTest, ARestoreThatFailsIsReportedAndKeepsItsRecord) {
  // good.exe's backup is a single blank. hurt.exe's backup has a REGEDIT4 header followed by
  // garbage, so its restore fails.
  setUserValue(kBackups, appItem("good.exe"), " ");
  setUserValue(kBackups, appItem("hurt.exe"), "REGEDIT4\r\n\r\ngarbage\r\n");
  auto session = startAndWait();
  session->command("mainfrm", "IDC_FS_RESTOREREG", appItem("good.exe") + "|" + appItem("hurt.exe"));
  Events events = session->untilIdle();
  ASSERT_EQ(lastEvent(events), Json({{"ev", "idle"}, {"waiting", "msgboxWindow"}}));
  EXPECT_NE(lastSet(events, "msgboxWindow", "_root.message").value_or("").find("restore stopped"), std::string::npos);
  // The failed item stays in the restore list. The successful item's backup value is removed once
  // the box is answered.
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.NamesOfRegItems_Restore"), appItem("hurt.exe"));
  session->command("msgboxWindow", kCleanTitle, en::kOk);
  session->untilIdle();
  EXPECT_EQ(userValue(kBackups, appItem("good.exe")), std::nullopt);
}

TEST_F(RegCleanerCommandsTest, TheDemoMachineHasDanglingEntriesOfEveryKindNextToValidOnes) {
  TempDir dir;
  const std::string demo = dir / "demo";
  // The binary path is quoted as well, so folders with blanks still work.
  ASSERT_EQ(std::system(("'" + kBinaryDir + "/purgavia' init-machine '" + demo + "' --demo >/dev/null").c_str()), 0);
  SkinSession session(kBinaryDir, demo);
  session.untilIdle();
  session.command("mainfrm", "IDC_FS_SCAN_REG");
  const std::string found = lastSet(session.untilIdle(), "mainfrm", "_root.NamesOfRegItems").value_or("");
  const std::string windows = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\";
  const std::string history =
      "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSaveMRU\\*\\+Value`= ";
  for (const std::string& dangling :
       {"HKEY_LOCAL_MACHINE\\" + windows + "App Paths\\oldpaint.exe",
        "HKEY_LOCAL_MACHINE\\" + windows + "SharedDlls\\+Value`= C:\\WINDOWS\\system32\\oldcodec.dll;;Value`=2",
        "HKEY_LOCAL_MACHINE\\" + windows + "Uninstall\\Old Paint",
        history + "a;;Value`=C:\\Program Files\\Old Paint\\report 2005.doc"}) {
    // Wrapping both strings in bars matches whole items only, never part of another item.
    EXPECT_NE(("|" + found + "|").find("|" + dangling + "|"), std::string::npos) << dangling;
  }
  // The demo machine's valid entries must not appear anywhere in the findings, not even as part of
  // an item.
  for (const std::string& valid : {std::string("App Paths\\notes.exe"), std::string("notescore.dll"),
                                   std::string("Uninstall\\Demo Notes"), std::string("readme.txt")}) {
    EXPECT_EQ(found.find(valid), std::string::npos) << valid;
  }
}

}  // namespace
}  // namespace pgv::test
