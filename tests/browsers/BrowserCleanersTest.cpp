// Netscape, FireFox, Opera and AOL: each option on a seeded machine removes exactly its
// traces and reports them in the live log view and the day's log file.

#include <memory>

#include "engine/api/IE.h"
#include "engine/cleaners/AOL.h"
#include "engine/cleaners/FireFox.h"
#include "engine/cleaners/Netscape.h"
#include "engine/cleaners/Opera.h"
#include "engine/services/EngineObjects.h"
#include "tests/browsers/CleanerFixture.h"

namespace pgv::test {
namespace {

const std::string kNsProfile = std::string(CleanerMachine::kAppData) + "/netscape/nsb/Profiles/k3j9.default";
// A second profile tree whose files are seeded but listed in no option's removals, so every
// Netscape option must leave them in place.
const std::string kMozillaProfile = std::string(CleanerMachine::kAppData) + "/Mozilla/Profiles/default/x1.slt";

Traces seedNetscape(CleanerMachine& m) {
  Traces t;
  t.files = {kNsProfile + "/cache/0A1B2C3D", kNsProfile + "/cache/sub/ABCD0001", kNsProfile + "/history.dat",
             kNsProfile + "/bookmarks.html", kNsProfile + "/cookies.txt", kNsProfile + "/formhistory.dat",
             kNsProfile + "/prefs.js", kNsProfile + "/mail/pop.example.com/Trash",
             kNsProfile + "/mail/pop.example.com/Inbox", kNsProfile + "/mail/Local Folders/TRASH",
             kNsProfile + "/mail/Local Folders/Trash.msf", kNsProfile + "/mail/Local Folders/Sent",
             // A second profile location that the first one hides.
             kMozillaProfile + "/cookies.txt", kMozillaProfile + "/history.dat"};
  // These folders must outlive the options that empty them; Delete_Cache removes the cache files
  // but must keep cache and cache/sub.
  t.folders = {kNsProfile + "/cache", kNsProfile + "/cache/sub", kNsProfile + "/mail/pop.example.com"};
  for (const std::string& f : t.files) m.put(f);
  return t;
}

// Turns a call on a cleaner into an OptionCase run: each run builds a new default cleaner and
// attaches the given listener before the call, so every ShowLog of that run reaches the fixture's
// event list.
template <class Cleaner, class Call>
std::function<void(LogListener&)> call(Call operation) {
  return [operation](LogListener& events) {
    Cleaner cleaner;
    cleaner.setListener(&events);
    operation(cleaner);
  };
}

// Stands in for the library's IE class: counts the cookie removals asked of it.
class CountingIE : public pgv::IE {
 public:
  // Static so the test can read the count without holding the instance the engine creates; it
  // outlives each test, so it has to be reset before use.
  static inline int removals = 0;
  void setListener(LogListener*) override {}
  void setEvents(IEEvents*) override {}
  std::string get_cache_list() override { return {}; }
  Variant delete_cache_entry(const std::string&) override { return {}; }
  IE_type fill_IE_type() override { return {}; }
  // Counts each call and reports false; every other member answers with an empty value.
  bool Remove_Cookies() override {
    ++removals;
    return false;
  }
  Variant SetHomePage(const std::string&) override { return {}; }
  Variant GetHomePage() override { return {}; }
  Variant HideTypedUrls() override { return {}; }
  Variant HidePasswords() override { return {}; }
  Variant CleanTypedUrls() override { return {}; }
  Variant ShowTypedUrls() override { return {}; }
  Variant Showpasswords() override { return {}; }
  Variant HideFavorites() override { return {}; }
  Variant ShowFavorites() override { return {}; }
  Variant DisableAutoComplete() override { return {}; }
  Variant EnableAutoComplete() override { return {}; }
  Variant CleanHistory() override { return {}; }
  Variant CleanDownloadDirectory() override { return {}; }
};

TEST_F(CleanerTest, MozilaaProfilesLeaveTheirCookiesToInternetExplorer) {
  const std::string profile = std::string(kAppData) + "/netscape/nsb/Profiles/Mozilaa.default";
  put(profile + "/cookies.txt");
  put(profile + "/history.dat");
  put(profile + "/formhistory.dat");
  // The engine's object creator is replaced so that a request for the IE class id yields a
  // CountingIE and any other id yields nullptr.
  engine::setEngineObjectCreator([](const ClassId& id) -> EngineObject* {
    return std::string(id.clsid) == classid::IE.clsid ? new CountingIE : nullptr;
  });
  CountingIE::removals = 0;
  engine::Netscape ns;
  // For a profile named Mozilaa, cookie deletion is expected to go through IE's Remove_Cookies
  // exactly once and leave cookies.txt, while AutoComplete removes history.dat and keeps
  // formhistory.dat.
  ns.Delete_Cookies();
  ns.Delete_AutoComplete();
  EXPECT_EQ(CountingIE::removals, 1);
  EXPECT_TRUE(existsC(profile + "/cookies.txt"));
  EXPECT_FALSE(existsC(profile + "/history.dat")) << "AutoComplete of such a profile is its history";
  EXPECT_TRUE(existsC(profile + "/formhistory.dat"));

  // Without an IE class the step fails and removes nothing.
  engine::setEngineObjectCreator({});
  // With the creator cleared there is no IE object, so the step is expected to throw EngineError
  // before touching cookies.txt.
  EXPECT_THROW(ns.Delete_Cookies(), EngineError);
  EXPECT_TRUE(existsC(profile + "/cookies.txt"));
}

TEST(NetscapeOptions, EachOptionRemovesExactlyItsFiles) {
  using NS = engine::Netscape;
  // LiveAndDayLog: each removed file must appear in the day's log with the shred text and its
  // Windows path, and by its bare file name in the live log.
  const FileReport live = FileReport::LiveAndDayLog;
  // No Netscape option lists registry items, so the check also requires that no day's log line
  // carries the registry text.
  const OptionCase cases[] = {
      {"Delete_History", call<NS>([](NS& c) { c.Delete_History(); }), {kNsProfile + "/history.dat"}, {}, live},
      {"Delete_Cache", call<NS>([](NS& c) { c.Delete_Cache(); }),
       {kNsProfile + "/cache/0A1B2C3D", kNsProfile + "/cache/sub/ABCD0001"}, {}, live},
      {"Delete_Cookies", call<NS>([](NS& c) { c.Delete_Cookies(); }), {kNsProfile + "/cookies.txt"}, {}, live},
      {"Delete_Mail", call<NS>([](NS& c) { c.Delete_Mail(); }),
       {kNsProfile + "/mail/pop.example.com/Trash", kNsProfile + "/mail/Local Folders/TRASH"}, {}, live},
      {"Delete_AutoComplete", call<NS>([](NS& c) { c.Delete_AutoComplete(); }), {kNsProfile + "/formhistory.dat"}, {},
       live},
  };
  // Each case seeds its own fresh machine, so the options never see each other's removals.
  for (const OptionCase& c : cases) expectOptionRemovesExactly(seedNetscape, c);
}

const std::string kFirefox = std::string(CleanerMachine::kAppData) + "/Mozilla/Firefox";
const std::string kFfProfile = kFirefox + "/Profiles/h2k4.default";
const std::string kFfOther = kFirefox + "/Profiles/w9z.work";

// profiles.ini names two relative profiles with CRLF lines; the expectations remove files only
// from Profile0 (h2k4.default), so the work profile's files must all survive.
Traces seedFirefox(CleanerMachine& m) {
  m.put(kFirefox + "/profiles.ini",
        "[General]\r\nStartWithLastProfile=1\r\n\r\n[Profile0]\r\nName=default\r\nIsRelative=1\r\n"
        "Path=Profiles/h2k4.default\r\n\r\n[Profile1]\r\nName=work\r\nIsRelative=1\r\nPath=Profiles/w9z.work\r\n");
  Traces t;
  t.files = {kFfProfile + "/history.dat",     kFfProfile + "/cache/_CACHE_MAP_", kFfProfile + "/cache/0/1A2B3C",
             kFfProfile + "/bookmarks.html",  kFfProfile + "/bookmarks.bak",    kFfProfile + "/cookies.txt",
             kFfProfile + "/prefs.js",        kFfOther + "/cookies.txt",         kFfOther + "/history.dat",
             kFfOther + "/bookmarks.html",    kFirefox + "/profiles.ini"};
  t.folders = {kFfProfile + "/cache", kFfProfile + "/cache/0"};
  // profiles.ini is listed so its survival is checked, but it already holds its real text and put
  // would overwrite it with the default content.
  for (const std::string& f : t.files) {
    if (f != kFirefox + "/profiles.ini") m.put(f);
  }
  return t;
}

TEST(FireFoxOptions, EachOptionRemovesExactlyItsFiles) {
  using FF = engine::FireFox;
  const FileReport live = FileReport::LiveAndDayLog;
  const OptionCase cases[] = {
      // History is deleted plainly: no shredding, no log line anywhere.
      {"Delete_History", call<FF>([](FF& c) { c.Delete_History(); }), {kFfProfile + "/history.dat"}, {},
       FileReport::Nowhere},
      {"Delete_Cache", call<FF>([](FF& c) { c.Delete_Cache(); }),
       {kFfProfile + "/cache/_CACHE_MAP_", kFfProfile + "/cache/0/1A2B3C"}, {}, live},
      {"Delete_Bookmarks", call<FF>([](FF& c) { c.Delete_Bookmarks(); }),
       {kFfProfile + "/bookmarks.html", kFfProfile + "/bookmarks.bak"}, {}, live},
      {"Delete_Cookies", call<FF>([](FF& c) { c.Delete_Cookies(); }), {kFfProfile + "/cookies.txt"}, {}, live},
  };
  for (const OptionCase& c : cases) expectOptionRemovesExactly(seedFirefox, c);
}

// The XP profile lies under the user's application data; the older one is relative to drive C:
// below the program folder.
const std::string kOperaXp = std::string(CleanerMachine::kAppData) + "/Opera/Opera/profile";
const std::string kOperaOld = "Program Files/Opera/profile";

Traces seedOpera(CleanerMachine& m) {
  Traces t;
  // On the XP machine the old profile's files are expected to stay; opera6.adr belongs to no
  // option and always stays.
  t.files = {kOperaXp + "/cache4/opr00001.htm", kOperaXp + "/cache4/sesn/opr00002.gif", kOperaXp + "/cookies4.dat",
             kOperaXp + "/global.dat", kOperaXp + "/opera6.adr",
             // The profile of other systems is not this machine's.
             kOperaOld + "/cookies4.dat", kOperaOld + "/global.dat", kOperaOld + "/cache4/opr00003.htm"};
  t.folders = {kOperaXp + "/cache4", kOperaXp + "/cache4/sesn"};
  for (const std::string& f : t.files) m.put(f);
  return t;
}

TEST(OperaOptions, EachOptionRemovesExactlyItsFilesOnWindowsXp) {
  using OP = engine::Opera;
  const FileReport live = FileReport::LiveAndDayLog;
  const OptionCase cases[] = {
      {"CleanHistory", call<OP>([](OP& c) { c.CleanHistory(); }), {kOperaXp + "/global.dat"}, {}, live},
      {"CleanCookies", call<OP>([](OP& c) { c.CleanCookies(); }), {kOperaXp + "/cookies4.dat"}, {}, live},
      {"CleanCache", call<OP>([](OP& c) { c.CleanCache(); }),
       {kOperaXp + "/cache4/opr00001.htm", kOperaXp + "/cache4/sesn/opr00002.gif"}, {}, live},
  };
  for (const OptionCase& c : cases) expectOptionRemovesExactly(seedOpera, c);
}

// On a Windows 98 machine the same options are expected to clean the old profile below Program
// Files and leave the XP profile alone.
TEST(OperaOptions, OtherSystemsUseTheProgramFolderOfTheWindowsDrive) {
  const OptionCase cases[] = {
      {"CleanHistory", call<engine::Opera>([](engine::Opera& c) { c.CleanHistory(); }), {kOperaOld + "/global.dat"},
       {}, FileReport::LiveAndDayLog},
      {"CleanCache", call<engine::Opera>([](engine::Opera& c) { c.CleanCache(); }),
       {kOperaOld + "/cache4/opr00003.htm"}, {}, FileReport::LiveAndDayLog},
  };
  for (const OptionCase& c : cases) {
    expectOptionRemovesExactly(
        [](CleanerMachine& m) {
          // The version is set inside the seed, which expectOptionRemovesExactly calls after
          // building its machine and before running the option.
          CleanerMachine::makeWindows98();
          Traces t = seedOpera(m);
          // cache4 of the old profile must survive CleanCache even though its file goes.
          t.folders.push_back(kOperaOld + "/cache4");
          return t;
        },
        c);
  }
}

// Both versions get the same six files; aol.exe and idb/main.idx belong to no option, and the art
// and pics subfolders must survive while their files go.
Traces seedAol(CleanerMachine& m) {
  Traces t;
  for (const char* version : {"America Online 5.0", "America Online 6.0"}) {
    const std::string base = version;
    for (const char* f : {"/AOLTEMP/a1b2.tmp", "/AOLTEMP/art/c3d4.art", "/download/setup.exe", "/download/pics/cat.jpg",
                          "/aol.exe", "/idb/main.idx"}) {
      t.files.push_back(base + f);
    }
    t.folders.push_back(base + "/AOLTEMP/art");
    t.folders.push_back(base + "/download/pics");
  }
  for (const std::string& f : t.files) m.put(f);
  return t;
}

TEST(AOLOptions, EachOptionEmptiesTheFoldersOfBothVersions) {
  using A = engine::AOL;
  const FileReport live = FileReport::LiveAndDayLog;
  const OptionCase cases[] = {
      {"CleanAOLTemp", call<A>([](A& c) { c.CleanAOLTemp(); }),
       {"America Online 5.0/AOLTEMP/a1b2.tmp", "America Online 5.0/AOLTEMP/art/c3d4.art",
        "America Online 6.0/AOLTEMP/a1b2.tmp", "America Online 6.0/AOLTEMP/art/c3d4.art"},
       {}, live},
      {"CleanAOLDownloads", call<A>([](A& c) { EXPECT_EQ(c.CleanAOLDownloads(), 0); }),
       {"America Online 5.0/download/setup.exe", "America Online 5.0/download/pics/cat.jpg",
        "America Online 6.0/download/setup.exe", "America Online 6.0/download/pics/cat.jpg"},
       {}, live},
  };
  for (const OptionCase& c : cases) expectOptionRemovesExactly(seedAol, c);
}

// With only version 6.0 present, cleaning must not create a 5.0 folder, must keep AOLTEMP itself,
// and shows the removed file once by its bare name.
TEST_F(CleanerTest, AolSixAloneIsCleanedWithoutAFiveFolder) {
  put("America Online 6.0/AOLTEMP/x.tmp");
  engine::AOL aol;
  aol.setListener(&events);
  aol.CleanAOLTemp();
  EXPECT_FALSE(existsC("America Online 6.0/AOLTEMP/x.tmp"));
  EXPECT_TRUE(existsC("America Online 6.0/AOLTEMP"));
  EXPECT_FALSE(existsC("America Online 5.0"));
  EXPECT_EQ(events.shown, std::vector<std::string>{"x.tmp"});
}

}  // namespace
}  // namespace pgv::test
