// The Netscape, Firefox, Opera, AOL, MSN Messenger, ICQ and Yahoo Messenger pages on a
// demo machine, end to end through the stdio skin host.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/SkinSession.h"
#include "tests/support/TempDir.h"

namespace pgv::test {
namespace {

class BrowserMessengerPagesTest : public ::testing::Test {
 protected:
  BrowserMessengerPagesTest() : machine_(dir_ / "demo") {
    const std::string command = std::string(PGV_BINARY_DIR) + "/purgavia init-machine '" + machine_ + "' --demo >/dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("init-machine --demo failed");
    for (const auto& entry : std::filesystem::directory_iterator(machine_ + "/drive_c/Documents and Settings")) {
      if (entry.path().filename() != "All Users") user_ = entry.path().string();
    }
  }

  // A host path below the demo user's profile folder.
  std::string inProfile(const std::string& relative) const { return user_ + "/" + relative; }
  std::string hostC(const std::string& relative) const { return machine_ + "/drive_c/" + relative; }

  TempDir dir_;
  std::string machine_;
  std::string user_;
};

TEST_F(BrowserMessengerPagesTest, TheDemoMachineEnablesEveryPage) {
  SkinSession session(PGV_BINARY_DIR, machine_);
  const Events startup = session.untilIdle();
  for (const char* page : {"NS", "FF", "OP", "AOL", "MSN", "ICQ", "YAHOO"}) {
    EXPECT_NE(lastSet(startup, "mainfrm", std::string("_root.") + page + "_Enabled"), "0") << page;
  }
}

TEST_F(BrowserMessengerPagesTest, EachRunRemovesWhatItsTickedOptionsName) {
  struct Run {
    const char* command;
    const char* flags;
    std::vector<std::string> gone;  // host paths
    std::vector<std::string> kept;
  };
  const std::string ns = "Application Data/netscape/nsb/Profiles/k3j9x2ab.default";
  const std::string ff = "Application Data/Mozilla/Firefox/Profiles/h2k4m6n8.default";
  const std::string opera = "Application Data/Opera/Opera/profile";
  const Run runs[] = {
      // Positions: mail, history, cache, AutoComplete, cookies.
      {"IDC_FS_NS", "1,0,0, true ,0",
       {inProfile(ns + "/mail/pop.example.com/Trash"), inProfile(ns + "/formhistory.dat")},
       {inProfile(ns + "/history.dat"), inProfile(ns + "/cookies.txt"), inProfile(ns + "/mail/Local Folders/Trash.msf")}},
      // History, cache, cookies, bookmarks; "True" is not set.
      {"IDC_FS_FF", "0,1,1,True", {inProfile(ff + "/cache/_CACHE_001_"), inProfile(ff + "/cookies.txt")},
       {inProfile(ff + "/history.dat"), inProfile(ff + "/bookmarks.html")}},
      // History, cookies, cache.
      {"IDC_FS_OP", "1,0,0", {inProfile(opera + "/global.dat")}, {inProfile(opera + "/cookies4.dat")}},
      // Temporary files, downloads.
      {"IDC_FS_AOL", "0,1", {hostC("America Online 6.0/download/setup.exe"), hostC("America Online 5.0/download/setup.exe")},
       {hostC("America Online 6.0/AOLTEMP/a1b2c3.tmp")}},
      // Received files, account settings.
      {"IDC_FS_MSN", "1,0", {inProfile("My Documents/My Received Files/holiday.jpg")}, {}},
      // Bookmarks, browser cache, received files, chats.
      {"IDC_FS_ICQ", "0,0,1,1",
       {hostC("Program Files/ICQ/Chats/123456789.txt"), inProfile("My Documents/ICQ Lite/123456789/received.zip")},
       {hostC("Program Files/ICQ/Bookmark/news.url")}},
      // Pager log, profiles: a short list leaves the missing positions clear.
      {"IDC_FS_YAHOO", "1", {hostC("Program Files/Yahoo!/Messenger/YPager.log")},
       {hostC("Program Files/Yahoo!/Messenger/Profiles/demo_user/Archive/Messages/bob/20060101.dat")}},
  };
  SkinSession session(PGV_BINARY_DIR, machine_);
  session.untilIdle();
  for (const Run& run : runs) {
    SCOPED_TRACE(run.command);
    session.command("mainfrm", run.command, run.flags);
    const Events events = session.untilIdle();
    for (const std::string& path : run.gone) EXPECT_FALSE(hostFileExists(path)) << path;
    for (const std::string& path : run.kept) EXPECT_TRUE(hostFileExists(path)) << path;
    // The day's log grew, so the live log view comes up.
    EXPECT_GE(indexOf(events, Json({{"ev", "show"}, {"win", "LogForm"}})), 0);
  }
  EXPECT_TRUE(std::filesystem::is_directory(inProfile("My Documents/ICQ Lite/123456789"))) << "created again, empty";
}

}  // namespace
}  // namespace pgv::test
