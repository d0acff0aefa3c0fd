// The Internet Explorer run and privacy switches end to end on a demo machine, through
// the stdio skin: the flag rules seen through their effects, the log view, the start
// page, and the completion box after every switch.

#include <filesystem>

#include "platform/common/UrlCacheIndex.h"
#include "tests/shell/ShellFixture.h"

namespace pgv::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProfile = "Documents and Settings/";

class IECommandsTest : public ShellTest {
 protected:
  // Each test starts from a fresh demo machine made by the program's own init-machine --demo; the
  // constructor throws if that fails. It then sets user_ to a profile folder other than All Users
  // and Default User; if there are several, the last one the directory_iterator yields is kept,
  // and that order is unspecified.
  IECommandsTest() {
    std::filesystem::remove_all(machine());
    const std::string command = kBinaryDir + "/purgavia init-machine '" + machine() + "' --demo >/dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("init-machine --demo failed");
    for (const auto& entry : fs::directory_iterator(hostC(kProfile))) {
      const std::string name = entry.path().filename().string();
      if (name != "All Users" && name != "Default User") user_ = std::string(kProfile) + name + "/";
    }
  }

  std::string profile(const std::string& relative) const { return hostC(user_ + relative); }
  // Parses the profile's cache index with UrlCacheIndex::parse. A parse failure fails the test
  // with the parser's problem text, and the method then returns 0.
  std::size_t cacheRecords() const {
    const std::string text = readHostFile(profile("Local Settings/Temporary Internet Files/Content.IE5/index.dat"));
    std::string problem;
    const auto index = platform::UrlCacheIndex::parse({text.begin(), text.end()}, problem);
    EXPECT_TRUE(index) << problem;
    return index ? index->size() : 0;
  }
  std::size_t historyRecords() const {
    const std::string text = readHostFile(profile("Local Settings/History/History.IE5/index.dat"));
    std::string problem;
    const auto index = platform::UrlCacheIndex::parse({text.begin(), text.end()}, problem);
    EXPECT_TRUE(index) << problem;
    return index ? index->size() : 0;
  }
  // Cookies count as present only when Cookies/Low exists and the Cookies folder itself holds at
  // least one .txt file; desktop.ini is not counted.
  bool cookiesPresent() const { return fs::exists(profile("Cookies/Low")) && [&] {
      for (const auto& e : fs::directory_iterator(profile("Cookies"))) {
        if (e.path().extension() == ".txt") return true;
      }
      return false;
    }();
  }
  std::string user_;
};

// The six flags follow the Case fields in order. " true " with spaces counts as ticked, while
// "True" and "yes" do not. A list shorter than six leaves the missing flags clear.
TEST_F(IECommandsTest, FlagListsAreReadAsTheRunDefinesThem) {
  struct Case {
    const char* flags;
    bool typedGone, autoCompleteOff, downloadsGone, cacheGone, historyGone, cookiesGone;
  };
  const Case cases[] = {
      {"0,0,0,0,0,0", false, false, false, false, false, false},
      {"1, true ,0,1,0,0", true, true, false, true, false, false},
      {"True,yes,0,0,0,0", false, false, false, false, false, false},
      {"0,0,1,0,1", false, false, true, false, true, false},  // a short list: the rest is clear
      {"0,0,0,0,0,1", false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // A run changes the machine, so every case rebuilds the demo machine before starting a
    // session.
    fs::remove_all(machine());
    const std::string command = kBinaryDir + "/purgavia init-machine '" + machine() + "' --demo >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto session = startAndWait();
    // The home page variable is set before the run, and the Start Page value read after the run
    // must equal it.
    session->setVariable("mainfrm", "_root.HomePage", "http://start.example/");
    session->command("mainfrm", "IDC_FS_IE", c.flags);
    // The wait is 60 seconds rather than the default.
    const Events events = session->untilIdle(std::chrono::seconds(60));
    Events exited;
    // The registry and file checks below run only after the session's input is closed and the
    // process has exited.
    session->closeInput();
    session->untilExit(exited);

    EXPECT_EQ(userValue("Software\\Microsoft\\Internet Explorer\\Main", "Start Page"), "http://start.example/");
    EXPECT_EQ(userValue("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoComplete", "Append Completion"),
              c.autoCompleteOff ? "no" : "yes");
    EXPECT_EQ(!userValue("Software\\Microsoft\\Internet Explorer\\TypedURLs", "url1").has_value(), c.typedGone);
    EXPECT_EQ(fs::exists(profile("My Documents/Downloads/holiday-photos.zip")), !c.downloadsGone);
    EXPECT_TRUE(fs::is_directory(profile("My Documents/Downloads")));
    EXPECT_EQ(cacheRecords() == 0, c.cacheGone);
    EXPECT_EQ(historyRecords() == 0, c.historyGone);
    EXPECT_EQ(!cookiesPresent(), c.cookiesGone);
    EXPECT_TRUE(fs::exists(profile("Cookies/desktop.ini")));
    // The log window is shown only when typed URLs, downloads or cookies are cleared.
    // Autocomplete, cache or history alone never show it.
    const bool logged = c.typedGone || c.downloadsGone || c.cookiesGone;
    EXPECT_EQ(indexOf(events, {{"ev", "show"}, {"win", "LogForm"}}) >= 0, logged);
    if (c.typedGone) {
      EXPECT_GE(indexOf(events, {{"ev", "set"}, {"win", "LogForm"}, {"name", "_root.LogFile"}}), 0);
    }
    EXPECT_GE(indexOf(events, {{"ev", "cursor"}, {"value", "busy"}}), 0);
    // The busy cursor must be shown before the arrow cursor comes back.
    EXPECT_GT(indexOf(events, {{"ev", "cursor"}, {"value", "arrow"}}), indexOf(events, {{"ev", "cursor"}, {"value", "busy"}}));
  }
}

// The demo machine's start page reaches the skin at startup.
TEST_F(IECommandsTest, StartUpShowsTheStartPage) {
  Events startup;
  auto session = startAndWait(&startup);
  EXPECT_EQ(lastSet(startup, "mainfrm", "_root.HomePage"), "http://www.example.com/");
}

// SHOWFAVORITES is sent twice, so the second show runs after the favorites are already back and
// must still end with the completion box.
TEST_F(IECommandsTest, EverySwitchEndsWithTheCompletionBoxAndHideThenShowRestores) {
  auto session = startAndWait();
  const auto typed = userValue("Software\\Microsoft\\Internet Explorer\\TypedURLs", "url2");
  ASSERT_TRUE(typed);
  for (const char* command : {"IDC_FS_HIDETYPEDURLS", "IDC_FS_HIDEPASSWORD", "IDC_FS_HIDEFAVORITES",
                              "IDC_FS_SHOWTYPEDURLS", "IDC_FS_SHOWPASSWORD", "IDC_FS_SHOWFAVORITES",
                              "IDC_FS_SHOWFAVORITES"}) {
    SCOPED_TRACE(command);
    session->command("mainfrm", command);
    const Events box = session->untilIdle();
    EXPECT_EQ(lastSet(box, "msgboxWindow", "_root.title1"), en::kDone);
    EXPECT_EQ(lastSet(box, "msgboxWindow", "_root.message"), en::kDone);
    session->command("msgboxWindow", en::kDone, en::kOk);
    session->untilIdle();
    // Hiding the favorites moves the Favorites folder into Backups/IEfav inside the program
    // folder.
    if (std::string(command) == "IDC_FS_HIDEFAVORITES") {
      EXPECT_FALSE(fs::exists(profile("Favorites")));
      EXPECT_TRUE(fs::exists(programFolderHost() + "/Backups/IEfav/Links/Web mail.url"));
    }
  }
  // After exit, url2 holds its first value again, a favorite reads back byte for byte, and the
  // IEfav backup folder is gone.
  Events exited;
  session->closeInput();
  session->untilExit(exited);
  EXPECT_EQ(userValue("Software\\Microsoft\\Internet Explorer\\TypedURLs", "url2"), typed);
  EXPECT_EQ(readHostFile(profile("Favorites/News/Daily news.url")),
            "[InternetShortcut]\r\nURL=http://news.example.org/\r\n");
  EXPECT_FALSE(fs::exists(programFolderHost() + "/Backups/IEfav"));
}

}  // namespace
}  // namespace pgv::test
