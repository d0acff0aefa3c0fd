// MSN, ICQ and YahooMessenger: each option on a seeded machine removes exactly its
// traces. Shredded files go to the day's log file only; registry items also to the live
// log view.

#include "engine/cleaners/ICQ.h"
#include "engine/cleaners/MSN.h"
#include "engine/cleaners/YahooMessenger.h"
#include "engine/services/cRegistry.h"
#include "tests/browsers/CleanerFixture.h"

namespace pgv::test {
namespace {

using engine::HKEY_CURRENT_USER;
using engine::HKEY_LOCAL_MACHINE;

// Builds a new default cleaner per run and attaches the run's listener before the call, so its
// ShowLog messages reach the fixture.
template <class Cleaner, class Call>
std::function<void(LogListener&)> call(Call operation) {
  return [operation](LogListener& events) {
    Cleaner cleaner;
    cleaner.setListener(&events);
    operation(cleaner);
  };
}

const std::string kMessenger = "Software\\Microsoft\\MSNMessenger";
const std::string kReceived = std::string(CleanerMachine::kPersonal) + "/My Received Files";

// LastUser sits in the key CleanMSNAccountSettings removes; AppCompatCanary in the parent key and
// letter.doc outside the received folder are controls that every option must keep.
Traces seedMsn(CleanerMachine& m) {
  CleanerMachine::setString(HKEY_CURRENT_USER, kMessenger + "\\PerPassportSettings", "LastUser", "me@example.com");
  CleanerMachine::setString(HKEY_CURRENT_USER, kMessenger, "AppCompatCanary", "1");
  Traces t;
  t.files = {kReceived + "/holiday.jpg", kReceived + "/from bob/notes.txt", std::string(CleanerMachine::kPersonal) + "/letter.doc"};
  t.folders = {kReceived, kReceived + "/from bob"};
  // The PerPassportSettings key is listed both as a key (empty value) and through its value, so
  // both its removal and the survival of its parent are checked.
  t.registry = {{HKEY_CURRENT_USER, kMessenger + "\\PerPassportSettings", ""},
                {HKEY_CURRENT_USER, kMessenger + "\\PerPassportSettings", "LastUser"},
                {HKEY_CURRENT_USER, kMessenger, "AppCompatCanary"}};
  for (const std::string& f : t.files) m.put(f);
  return t;
}

TEST(MSNOptions, EachOptionRemovesExactlyItsTraces) {
  using M = engine::MSN;
  // Both options are expected to return 0; the received files go to the day's log only, and
  // removing the PerPassportSettings key takes LastUser with it.
  const OptionCase cases[] = {
      {"CleanMSNRecivedFolder", call<M>([](M& c) { EXPECT_EQ(c.CleanMSNRecivedFolder(), 0); }),
       {kReceived + "/holiday.jpg", kReceived + "/from bob/notes.txt"}, {}, FileReport::DayLogOnly},
      {"CleanMSNAccountSettings", call<M>([](M& c) { EXPECT_EQ(c.CleanMSNAccountSettings(), 0); }), {},
       {{HKEY_CURRENT_USER, kMessenger + "\\PerPassportSettings", ""}}, FileReport::DayLogOnly},
  };
  for (const OptionCase& c : cases) expectOptionRemovesExactly(seedMsn, c);
}

// The folder named by FtReceiveFolder is emptied but kept, and the default received folder is left
// untouched.
TEST_F(CleanerTest, MsnReceiveFolderValueAndOtherSystemsChooseTheFolder) {
  // The value names the folder itself.
  setString(HKEY_CURRENT_USER, kMessenger, "FtReceiveFolder", "C:\\Incoming");
  put("Incoming/a.zip");
  put(kReceived + "/b.zip");
  engine::MSN().CleanMSNRecivedFolder();
  EXPECT_FALSE(existsC("Incoming/a.zip"));
  EXPECT_TRUE(existsC("Incoming"));
  EXPECT_TRUE(existsC(kReceived + "/b.zip"));

  // Without it, Windows 98 keeps received files in the Windows directory.
  setString(HKEY_CURRENT_USER, kMessenger, "FtReceiveFolder", "");
  makeWindows98();
  put("WINDOWS/My Received Files/c.zip");
  engine::MSN().CleanMSNRecivedFolder();
  EXPECT_FALSE(existsC("WINDOWS/My Received Files/c.zip"));
  EXPECT_TRUE(existsC(kReceived + "/b.zip"));
}

// A PerPassportSettings key with a subkey must be kept whole, and nothing may appear in either
// log.
TEST_F(CleanerTest, MsnAccountSettingsWithSubkeysStayAndNothingIsReported) {
  setString(HKEY_CURRENT_USER, kMessenger + "\\PerPassportSettings\\12345", "Name", "me");
  engine::MSN msn;
  msn.setListener(&events);
  msn.CleanMSNAccountSettings();
  EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, kMessenger + "\\PerPassportSettings\\12345"));
  EXPECT_TRUE(events.shown.empty());
  EXPECT_TRUE(logLines().empty());
}

const std::string kIcqDir = "Program Files/ICQ";
const std::string kGeneral = "SOFTWARE\\Mirabilis\\ICQ\\Install\\General";
const std::string kOwners = "SOFTWARE\\Mirabilis\\ICQ\\NewOwners";
const std::string kLiteSave = std::string(CleanerMachine::kPersonal) + "/ICQ Lite/111111";

// InstalledDir points at the classic program folder; two owners exist, but the expectations clean
// only owner 111111's save folder, and icq.exe and owner 222222's file must survive every option.
Traces seedIcq(CleanerMachine& m) {
  CleanerMachine::setString(HKEY_CURRENT_USER, kGeneral, "InstalledDir", "C:\\Program Files\\ICQ");
  CleanerMachine::setString(HKEY_LOCAL_MACHINE, kOwners + "\\111111\\ICQLite", "Nick", "first");
  CleanerMachine::setString(HKEY_LOCAL_MACHINE, kOwners + "\\222222\\ICQLite", "Nick", "second");
  Traces t;
  t.files = {kIcqDir + "/Bookmark/news.url",    kIcqDir + "/Bookmark/Fun/games.url", kIcqDir + "/AteBrowser/page1.htm",
             kIcqDir + "/AteBrowser/img/a.gif", kIcqDir + "/Chats/111111.txt",       kIcqDir + "/Chats/old/2005.txt",
             kIcqDir + "/icq.exe",              kLiteSave + "/photo.jpg",            kLiteSave + "/docs/cv.doc",
             std::string(CleanerMachine::kPersonal) + "/ICQ Lite/222222/kept.jpg"};
  t.folders = {kIcqDir + "/Bookmark/Fun", kIcqDir + "/AteBrowser/img", kIcqDir + "/Chats/old"};
  t.registry = {{HKEY_CURRENT_USER, kGeneral, "InstalledDir"}, {HKEY_LOCAL_MACHINE, kOwners + "\\111111\\ICQLite", "Nick"}};
  for (const std::string& f : t.files) m.put(f);
  return t;
}

TEST(ICQOptions, EachOptionRemovesExactlyItsFiles) {
  using I = engine::ICQ;
  const FileReport dayLog = FileReport::DayLogOnly;
  // The registry values of the seed belong to no option, so every case also checks they stay.
  const OptionCase cases[] = {
      {"CleanICQBookmarks", call<I>([](I& c) { c.CleanICQBookmarks(); }),
       {kIcqDir + "/Bookmark/news.url", kIcqDir + "/Bookmark/Fun/games.url"}, {}, dayLog},
      {"CleanICQBrowserCache", call<I>([](I& c) { EXPECT_EQ(c.CleanICQBrowserCache(), 0); }),
       {kIcqDir + "/AteBrowser/page1.htm", kIcqDir + "/AteBrowser/img/a.gif"}, {}, dayLog},
      {"CleanICQChats", call<I>([](I& c) { c.CleanICQChats(); }),
       {kIcqDir + "/Chats/111111.txt", kIcqDir + "/Chats/old/2005.txt"}, {}, dayLog},
      // The first owner's save folder goes whole; the removal test below sees it again.
      {"CleanICQReceivedFiles", call<I>([](I& c) { c.CleanICQReceivedFiles(); }),
       {kLiteSave + "/photo.jpg", kLiteSave + "/docs"}, {}, dayLog},
  };
  for (const OptionCase& c : cases) expectOptionRemovesExactly(seedIcq, c);
}

// After cleaning, owner 111111's save folder exists again with nothing inside, and the other
// owner's folder is untouched.
TEST_F(CleanerTest, IcqReceivedFilesFolderIsCreatedAgainEmpty) {
  seedIcq(*this);
  engine::ICQ().CleanICQReceivedFiles();
  EXPECT_TRUE(existsC(kLiteSave));
  EXPECT_FALSE(existsC(kLiteSave + "/docs"));
  EXPECT_TRUE(existsC(std::string(kPersonal) + "/ICQ Lite/222222/kept.jpg"));

  // A save folder of its own in the registry wins over the documents folder.
  setString(HKEY_LOCAL_MACHINE, kOwners + "\\111111\\ICQLite", "SaveFilePath", "C:\\ICQ Received");
  put("ICQ Received/a/b.txt");
  put(kLiteSave + "/still.here");
  engine::ICQ().CleanICQReceivedFiles();
  EXPECT_TRUE(existsC("ICQ Received"));
  EXPECT_FALSE(existsC("ICQ Received/a"));
  EXPECT_TRUE(existsC(kLiteSave + "/still.here"));
}

TEST_F(CleanerTest, IcqReceivedFilesNeverRemovesAFolderThatHoldsTheUsersFolders) {
  put(std::string(kPersonal) + "/letter.doc");
  put("Documents and Settings/tester/Desktop/note.txt");
  setShellFolder("Desktop", "C:\\Documents and Settings\\tester\\Desktop");
  // Each save folder equals or contains one of the user's folders; the desktop one differs in
  // letter case and ends in a backslash, and all must be refused.
  for (const std::string saveFolder : {"C:\\Documents and Settings\\tester\\My Documents",
                                       "C:\\Documents and Settings\\tester\\desktop\\", "C:\\Documents and Settings",
                                       "C:\\WINDOWS", "C:\\"}) {
    SCOPED_TRACE(saveFolder);
    setString(HKEY_LOCAL_MACHINE, kOwners + "\\111111\\ICQLite", "SaveFilePath", saveFolder);
    engine::ICQ().CleanICQReceivedFiles();
    EXPECT_TRUE(existsC(std::string(kPersonal) + "/letter.doc"));
    EXPECT_TRUE(existsC("Documents and Settings/tester/Desktop/note.txt"));
  }
  // Every refusal happens without any log line.
  EXPECT_TRUE(logLines().empty());
}

TEST_F(CleanerTest, IcqInstalledDirEmptyBlankOrSetChoosesTheChatFolder) {
  // Absent: ICQ Lite's history below the application-data folder.
  put(std::string(kAppData) + "/ICQLite/HistoryDB/111111.dat");
  put("Program Files/ICQPro/Chats/pro.txt");
  put("Program Files/ICQ/Chats/classic.txt");
  engine::ICQ().CleanICQChats();
  EXPECT_FALSE(existsC(std::string(kAppData) + "/ICQLite/HistoryDB/111111.dat"));
  EXPECT_TRUE(existsC(std::string(kAppData) + "/ICQLite/HistoryDB"));
  EXPECT_TRUE(existsC("Program Files/ICQ/Chats/classic.txt"));
  EXPECT_TRUE(existsC("Program Files/ICQPro/Chats/pro.txt"));

  // Blank: the first folder of the program folder whose name contains "icq", in the
  // file search's order (letter case ignored: "ICQ" before "ICQPro").
  setString(HKEY_CURRENT_USER, kGeneral, "InstalledDir", "  ");
  engine::ICQ().CleanICQChats();
  EXPECT_FALSE(existsC("Program Files/ICQ/Chats/classic.txt"));
  EXPECT_TRUE(existsC("Program Files/ICQPro/Chats/pro.txt"));

  // Set: that folder.
  setString(HKEY_CURRENT_USER, kGeneral, "InstalledDir", "C:\\Program Files\\ICQPro");
  engine::ICQ().CleanICQChats();
  EXPECT_FALSE(existsC("Program Files/ICQPro/Chats/pro.txt"));
}

TEST_F(CleanerTest, InstallationFolderSearchFollowsTheFileSearchOrderAndFailsWithoutAMatch) {
  // An empty InstalledDir also triggers the search of the program folder.
  setString(HKEY_CURRENT_USER, kGeneral, "InstalledDir", "");
  // Byte order would put "MyICQ" first; the file search lists "icq 2003" first.
  put("Program Files/MyICQ/Bookmark/a.url");
  put("Program Files/icq 2003/Bookmark/b.url");
  engine::ICQ().CleanICQBookmarks();
  EXPECT_FALSE(existsC("Program Files/icq 2003/Bookmark/b.url"));
  EXPECT_TRUE(existsC("Program Files/MyICQ/Bookmark/a.url"));

  // Yahoo: no matching name, the operation fails and removes nothing.
  put("Program Files/Messenger/messenger/YPager.log");
  engine::YahooMessenger yahoo;
  EXPECT_THROW(yahoo.CleanYahooPager(), EngineError);
  EXPECT_TRUE(existsC("Program Files/Messenger/messenger/YPager.log"));
}

const std::string kYahooDir = "Program Files/Yahoo!";

// mainDir names the installation folder; Save Password and mainDir belong to no option and must
// survive both.
Traces seedYahoo(CleanerMachine& m) {
  CleanerMachine::setString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Yahoo\\Essentials", "mainDir", "C:\\Program Files\\Yahoo!");
  CleanerMachine::setString(HKEY_CURRENT_USER, "Software\\Yahoo\\Profiles\\demo_user", "Last", "1");
  CleanerMachine::setString(HKEY_CURRENT_USER, "Software\\Yahoo\\pager\\profiles\\demo_user\\Archive", "Enabled", "1");
  CleanerMachine::setString(HKEY_CURRENT_USER, "Software\\Yahoo\\pager", "Yahoo! User ID", "demo_user");
  CleanerMachine::setString(HKEY_CURRENT_USER, "Software\\Yahoo\\pager", "Save Password", "0");
  Traces t;
  t.files = {kYahooDir + "/Messenger/YPager.log", kYahooDir + "/Messenger/ypager.exe",
             kYahooDir + "/Messenger/Profiles/demo_user/Archive/Messages/friend/20060101.dat",
             kYahooDir + "/Messenger/Profiles/demo_user/avatar.png"};
  t.folders = {kYahooDir + "/Messenger"};
  t.registry = {{HKEY_CURRENT_USER, "Software\\Yahoo\\Profiles\\demo_user", "Last"},
                {HKEY_CURRENT_USER, "Software\\Yahoo\\pager\\profiles\\demo_user\\Archive", "Enabled"},
                {HKEY_CURRENT_USER, "Software\\Yahoo\\pager", "Yahoo! User ID"},
                {HKEY_CURRENT_USER, "Software\\Yahoo\\pager", "Save Password"},
                {HKEY_LOCAL_MACHINE, "SOFTWARE\\Yahoo\\Essentials", "mainDir"}};
  for (const std::string& f : t.files) m.put(f);
  return t;
}

TEST(YahooOptions, EachOptionRemovesExactlyItsTraces) {
  using Y = engine::YahooMessenger;
  const OptionCase cases[] = {
      {"CleanYahooPager", call<Y>([](Y& c) {
         c.CleanYahooPager();
         EXPECT_EQ(c.InstallationFolder(), "C:\\Program Files\\Yahoo!");
         EXPECT_EQ(c.PagerLogPath(), "C:\\Program Files\\Yahoo!\\messenger\\YPager.log");
       }),
       {kYahooDir + "/Messenger/YPager.log"}, {}, FileReport::DayLogOnly},
      {"CleanYahooProfiles", call<Y>([](Y& c) { c.CleanYahooProfiles(); }),
       {kYahooDir + "/Messenger/Profiles"},
       {{HKEY_CURRENT_USER, "Software\\Yahoo\\Profiles", ""},
        {HKEY_CURRENT_USER, "Software\\Yahoo\\pager\\profiles", ""},
        {HKEY_CURRENT_USER, "Software\\Yahoo\\pager", "Yahoo! User ID"}},
       FileReport::DayLogOnly},
  };
  for (const OptionCase& c : cases) expectOptionRemovesExactly(seedYahoo, c);
}

}  // namespace
}  // namespace pgv::test
