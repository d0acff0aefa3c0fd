// Where the Netscape and Firefox cleaners find their profile.

#include "engine/cleaners/FireFox.h"
#include "engine/cleaners/Netscape.h"
#include "engine/cleaners/Opera.h"
#include "tests/browsers/CleanerFixture.h"

namespace pgv::test {
namespace {

// The expected application-data folder in Windows form. Expected profile paths are built by
// appending each case's backslashed suffix to it, so the cases depend on the machine's AppData
// shell folder naming this path.
const std::string kAppDataWin = "C:\\Documents and Settings\\tester\\Application Data";

// Each case builds a fresh machine holding only the listed folders, then checks that the profile
// folder and the three paths derived from it agree. When no location is found, every path must be
// empty rather than a bare suffix such as "\cache".
TEST(NetscapeProfileDiscovery, TheLocationAndEntryFollowTheListing) {
  struct Case {
    const char* name;
    std::vector<std::string> folders;  // below the application-data folder
    std::string profile;               // expected, below the application-data folder
  };
  const Case cases[] = {
      {"a .default folder under the first location", {"netscape/nsb/Profiles/k3j9.default"},
       "\\netscape\\nsb\\Profiles\\k3j9.default"},
      {"the first location absent, a .slt folder under the second", {"Mozilla/Profiles/default/x1y2.slt"},
       "\\Mozilla\\Profiles\\default\\x1y2.slt"},
      {"the first location empty", {"netscape/nsb/Profiles", "Mozilla/Profiles/default/x1y2.slt"},
       "\\Mozilla\\Profiles\\default\\x1y2.slt"},
      {"the first location wins when it has an entry",
       {"netscape/nsb/Profiles/a.default", "Mozilla/Profiles/default/x1y2.slt"}, "\\netscape\\nsb\\Profiles\\a.default"},
      // The file search lists names without regard to case: "alpha", then "Zeta".
      {"the entry listed last wins", {"netscape/nsb/Profiles/Zeta.default", "netscape/nsb/Profiles/alpha.default"},
       "\\netscape\\nsb\\Profiles\\Zeta.default"},
      {"no location at all", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CleanerMachine m;
    // Case folders use forward slashes below CleanerMachine::kAppData, while the expected results
    // are backslashed Windows paths.
    for (const std::string& folder : c.folders) m.makeFolder(std::string(CleanerMachine::kAppData) + "/" + folder);
    engine::Netscape ns;
    // An empty expected profile stays empty instead of becoming kAppDataWin alone. For example,
    // "no location at all" expects "" for the folder, the cache, the history and the bookmarks.
    const std::string expected = c.profile.empty() ? "" : kAppDataWin + c.profile;
    EXPECT_EQ(ns.profileFolder(), expected);
    EXPECT_EQ(ns.GetCachePath(), expected.empty() ? "" : expected + "\\cache");
    EXPECT_EQ(ns.GetHistoryFile(), expected.empty() ? "" : expected + "\\history.dat");
    EXPECT_EQ(ns.GetBookmarksFile(), expected.empty() ? "" : expected + "\\bookmarks.html");
  }
}

// The AppData value ends in a backslash, so a plain join with "\netscape" would double it. The
// expected cache path has single backslashes throughout.
TEST_F(CleanerTest, NetscapeCollapsesDoubledBackslashesAndKeepsItsPathsWhenRediscovering) {
  setShellFolder("AppData", kAppDataWin + "\\");
  makeFolder(std::string(kAppData) + "/netscape/nsb/Profiles/one.default");
  engine::Netscape ns;
  EXPECT_EQ(ns.GetCachePath(), kAppDataWin + "\\netscape\\nsb\\Profiles\\one.default\\cache");

  makeFolder(std::string(kAppData) + "/netscape/nsb/Profiles/two.default");
  // Once a second profile exists, rediscovery moves profileFolder to "two.default", the name
  // listed last. The cache path computed at construction still names "one.default".
  ns.GetNSProfiles();
  EXPECT_EQ(ns.profileFolder(), kAppDataWin + "\\netscape\\nsb\\Profiles\\two.default");
  EXPECT_EQ(ns.GetCachePath(), kAppDataWin + "\\netscape\\nsb\\Profiles\\one.default\\cache");
}

// The Path in profiles.ini is appended after a backslash exactly as written, forward slash
// included: "Profiles/h2k4.default" gives "...\Firefox\Profiles/h2k4.default". A missing Path, or
// one climbing above the Firefox folder, gives an empty profile.
TEST(FireFoxProfileDiscovery, Profile0PathIsAppendedAsItStands) {
  struct Case {
    const char* name;
    const char* ini;
    std::string profile;
  };
  const std::string firefox = kAppDataWin + "\\Mozilla\\Firefox";
  const Case cases[] = {
      {"a relative path with a forward slash", "[Profile0]\r\nPath=Profiles/h2k4.default\r\n",
       firefox + "\\Profiles/h2k4.default"},
      {"Profile0, not the first section", "[Profile1]\r\nPath=Profiles/b.work\r\n[Profile0]\r\nPath=Profiles/a.default\r\n",
       firefox + "\\Profiles/a.default"},
      {"no Path", "[Profile0]\r\nName=default\r\n", ""},
      {"a Path that climbs out of the Firefox folder", "[Profile0]\r\nPath=..\\..\\..\r\n", ""},
      {"a Path that climbs out with forward slashes", "[Profile0]\r\nPath=Profiles/../../../..\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CleanerMachine m;
    m.put(std::string(CleanerMachine::kAppData) + "/Mozilla/Firefox/profiles.ini", c.ini);
    // A new FireFox object in each case reads the profiles.ini written just above on that case's
    // fresh machine.
    EXPECT_EQ(engine::FireFox().profileFolder(), c.profile);
  }
}

TEST_F(CleanerTest, MozillaProfilesAreNoMozilaaProfiles) {
  // "Mozilla" is not "mozilaa": cookies and form history are the profile's own files.
  const std::string profile = std::string(kAppData) + "/Mozilla/Profiles/default/x1y2.slt";
  // The profile is the .slt folder under Mozilla\Profiles\default. Delete_Cookies and
  // Delete_AutoComplete must remove its cookies.txt and formhistory.dat, and leave history.dat,
  // which neither call names.
  put(profile + "/cookies.txt");
  put(profile + "/formhistory.dat");
  put(profile + "/history.dat");
  engine::Netscape ns;
  ns.Delete_Cookies();
  ns.Delete_AutoComplete();
  EXPECT_FALSE(existsC(profile + "/cookies.txt"));
  EXPECT_FALSE(existsC(profile + "/formhistory.dat"));
  EXPECT_TRUE(existsC(profile + "/history.dat"));
}

}  // namespace
}  // namespace pgv::test
