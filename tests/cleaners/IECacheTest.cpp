// IE's URL cache, history and cookies on a machine folder: what goes, what stays, and
// damaged or crafted index files.

#include <filesystem>
#include <set>

#include "tests/cleaners/IEFixture.h"
#include "tests/support/TempDir.h"

namespace pgv::test {
namespace {

using platform::UrlCacheIndex;
using platform::UrlCacheRecord;
// kContent holds the URL cache's subfolders and its index.dat. kHistoryContainer is the history
// container, whose index a cache run must leave untouched.
constexpr const char* kContent = "Profile/Temporary Internet Files/Content.IE5";
constexpr const char* kHistoryContainer = "Profile/History/History.IE5";

// Builds a content entry whose file lies in subfolder number folder of the index's subfolder list,
// with size 5. The type is left at the record's default.
UrlCacheRecord cached(const std::string& url, const std::string& file, std::uint8_t folder) {
  UrlCacheRecord r;
  r.url = url;
  r.localName = file;
  r.directory = folder;
  r.size = 5;
  return r;
}

// Builds a history entry: the URL prefixed by "Visited: tester@", with type History and no local
// file.
UrlCacheRecord visited(const std::string& url) {
  UrlCacheRecord r;
  r.url = "Visited: tester@" + url;
  r.type = platform::cacheentry::History;
  return r;
}

// The run's position 3: list, then delete each listed URL.
void cleanCache(engine::IE& ie) {
  // The list joins URLs with "||". "a||b" deletes "a" and then "b". The empty check stops an empty
  // list from sending a single delete of "".
  const std::string list = ie.get_cache_list();
  for (std::size_t start = 0; !list.empty() && start <= list.size();) {
    const auto end = list.find("||", start);
    // When no separator is left, the rest of the list is the last URL.
    ie.delete_cache_entry(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
}

class IECacheTest : public IETest {
 protected:
  // Three cached pages with their files, a history and a cookies container beside them.
  void seed(UrlCacheIndex::Format format) {
    // Entry directory numbers index this list: 0 is AAAAAAAA and 1 is BBBBBBBB.
    auto content = UrlCacheIndex::create(format, {"AAAAAAAA", "BBBBBBBB"});
    content.add(cached("http://one.example/", "one[1].htm", 0));
    content.add(cached("http://two.example/", "two[1].htm", 1));
    content.add(cached("http://three.example/", "three[1].htm", 1));
    writeIndex(kContent, content);
    put(std::string(kContent) + "/AAAAAAAA/one[1].htm", "one");
    put(std::string(kContent) + "/BBBBBBBB/two[1].htm", "two");
    put(std::string(kContent) + "/BBBBBBBB/three[1].htm", "three");
    // unlisted.htm sits in a cache subfolder but has no index entry. It shows that only indexed
    // files are removed.
    put(std::string(kContent) + "/BBBBBBBB/unlisted.htm", "not in the index");
    auto history = UrlCacheIndex::create(format, {});
    history.add(visited("http://one.example/"));
    history.add(visited("http://four.example/"));
    writeIndex(kHistoryContainer, history);
    auto cookies = UrlCacheIndex::create(format, {});
    UrlCacheRecord cookie;
    cookie.url = "Cookie:tester@one.example/";
    cookie.localName = "tester@one[1].txt";
    // With kNoSubfolder, the cookie file lies directly in Profile/Cookies.
    cookie.directory = UrlCacheRecord::kNoSubfolder;
    cookie.type = platform::cacheentry::Cookie;
    cookies.add(cookie);
    writeIndex("Profile/Cookies", cookies);
    put("Profile/Cookies/tester@one[1].txt", "cookie");
  }
};

TEST_F(IECacheTest, EmptyCacheGivesAnEmptyList) {
  // ie is the fixture's own IE object. Here it lists before any index file exists.
  EXPECT_EQ(ie.get_cache_list(), "");  // no index at all
  writeIndex(kContent, UrlCacheIndex::create(UrlCacheIndex::Format::Windows, {"AAAAAAAA"}));
  EXPECT_EQ(ie.get_cache_list(), "");
  // Neither a missing index nor an empty one writes anything to the log view.
  EXPECT_TRUE(shown.empty());
}

TEST_F(IECacheTest, CacheRunDeletesEveryEntryAndFileAndTouchesNothingElse) {
  // The same seed and run are checked against both index layouts.
  for (auto format : {UrlCacheIndex::Format::Windows, UrlCacheIndex::Format::Wine}) {
    SCOPED_TRACE(format == UrlCacheIndex::Format::Windows ? "Windows" : "Wine");
    seed(format);
    const auto historyBefore = readBytes(std::string(kHistoryContainer) + "/index.dat");
    const auto cookiesBefore = readBytes("Profile/Cookies/index.dat");
    const std::string list = ie.get_cache_list();
    EXPECT_EQ(std::set<std::string>({"http://one.example/", "http://two.example/", "http://three.example/"}),
              [&] {
                std::set<std::string> s;
                // Splits the list on "||". For "a||b": b=1 gives "a", then a=3 and b becomes the
                // size, giving "b". a then exceeds the size and the loop ends.
                for (std::size_t a = 0, b; a <= list.size(); a = b + 2) {
                  b = list.find("||", a);
                  if (b == std::string::npos) b = list.size();
                  s.insert(list.substr(a, b - a));
                }
                return s;
              }());
    {
      // A second IE object, separate from the fixture's ie. The index checks come after the block
      // because the removals are written when this object is destroyed.
      engine::IE run;  // the removals reach the file when the run's object is released
      cleanCache(run);
      ASSERT_EQ(run.get_cache_list(), "");
    }
    EXPECT_TRUE(recordsOf(std::string(kContent) + "/index.dat").empty());
    // The emptied index keeps its format's first byte: 'C' for Windows and 'W' for Wine.
    EXPECT_EQ(readBytes(std::string(kContent) + "/index.dat")[0], format == UrlCacheIndex::Format::Windows ? 'C' : 'W');
    EXPECT_FALSE(exists(std::string(kContent) + "/AAAAAAAA/one[1].htm"));
    EXPECT_FALSE(exists(std::string(kContent) + "/BBBBBBBB/three[1].htm"));
    EXPECT_TRUE(exists(std::string(kContent) + "/BBBBBBBB/unlisted.htm"));
    // The subfolder itself stays once one[1].htm has gone from it.
    EXPECT_TRUE(exists(std::string(kContent) + "/AAAAAAAA"));
    // The history and cookies containers must be byte-for-byte unchanged by a cache run.
    EXPECT_EQ(readBytes(std::string(kHistoryContainer) + "/index.dat"), historyBefore);
    EXPECT_EQ(readBytes("Profile/Cookies/index.dat"), cookiesBefore);
    EXPECT_TRUE(exists("Profile/Cookies/tester@one[1].txt"));
  }
}

TEST_F(IECacheTest, RemovalsReachTheFileWhenTheObjectIsReleased) {
  seed(UrlCacheIndex::Format::Windows);
  {
    engine::IE run;
    run.delete_cache_entry("http://two.example/");
    run.delete_cache_entry("http://not-cached.example/");  // no failure
  }
  std::set<std::string> left;
  for (const auto& r : recordsOf(std::string(kContent) + "/index.dat")) left.insert(r.url);
  EXPECT_EQ(left, (std::set<std::string>{"http://one.example/", "http://three.example/"}));
}

TEST_F(IECacheTest, CraftedIndexNeverLeadsOutOfTheCacheFolder) {
  // The third subfolder name climbs upward. LINKDIR1 becomes a symlink to Outside, and the entry
  // for subfolder 9 names a folder the list does not have.
  auto content = UrlCacheIndex::create(UrlCacheIndex::Format::Windows, {"AAAAAAAA", "LINKDIR1", "..\\..\\.."});
  content.add(cached("http://climb.example/", "..\\..\\..\\secret.txt", 0));
  content.add(cached("http://slash.example/", "../../../secret.txt", 0));
  content.add(cached("http://link.example/", "victim.txt", 1));
  content.add(cached("http://dotdot.example/", "secret.txt", 2));
  content.add(cached("http://nofolder.example/", "x.htm", 9));
  writeIndex(kContent, content);
  put("secret.txt", "keep");
  put("Outside/victim.txt", "keep");
  // Only AAAAAAAA is created as a real folder on the host. LINKDIR1 is created as a host symlink
  // to the Outside folder.
  std::filesystem::create_directories(host(std::string(kContent) + "/AAAAAAAA"));
  std::filesystem::create_symlink(host("Outside"), host(std::string(kContent) + "/LINKDIR1"));

  {
    engine::IE run;
    cleanCache(run);
  }
  // The files outside the cache keep their content, yet every crafted record is still dropped from
  // the index.
  EXPECT_EQ(readHostFile(host("secret.txt")), "keep");
  EXPECT_EQ(readHostFile(host("Outside/victim.txt")), "keep");
  EXPECT_TRUE(recordsOf(std::string(kContent) + "/index.dat").empty());
}

TEST_F(IECacheTest, DamagedIndexIsNamedInTheLogViewAndLeftUnchanged) {
  seed(UrlCacheIndex::Format::Windows);
  const std::string file = std::string(kContent) + "/index.dat";
  auto bytes = readBytes(file);
  bytes[0x20] = 0xF0;  // the first hash table now lies past the end
  bytes[0x23] = 0x7F;
  // The damaged bytes are written straight to the host file, bypassing the machine's file layer.
  writeHostFile(host(file), std::string(bytes.begin(), bytes.end()));

  // Neither the listing nor the delete throws. The failure appears in the log view, naming
  // index.dat and the hash table, and both the file and the cached page are left as they were.
  EXPECT_EQ(ie.get_cache_list(), "");
  ie.delete_cache_entry("http://one.example/");
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.front().find("index.dat cannot be used"), std::string::npos) << shown.front();
  EXPECT_NE(shown.front().find("hash table"), std::string::npos) << shown.front();
  EXPECT_EQ(readBytes(file), bytes);
  EXPECT_TRUE(exists(std::string(kContent) + "/AAAAAAAA/one[1].htm"));
  // The day's log must not mention the damaged index.
  EXPECT_EQ(dayLog().find("index.dat"), std::string::npos) << "the day's log keeps removed items only";
}

TEST_F(IECacheTest, CleanHistoryEmptiesTheHistoryContainerOnly) {
  // Seeded in the Wine layout: the history records are cleared, while the three content records
  // and the cookies bytes stay the same.
  seed(UrlCacheIndex::Format::Wine);
  const auto cookiesBefore = readBytes("Profile/Cookies/index.dat");
  ie.CleanHistory();
  const std::string file = std::string(kHistoryContainer) + "/index.dat";
  EXPECT_TRUE(recordsOf(file).empty());
  EXPECT_EQ(readBytes(file)[0], 'W') << "the container keeps its index and signature";
  EXPECT_EQ(recordsOf(std::string(kContent) + "/index.dat").size(), 3u);
  EXPECT_EQ(readBytes("Profile/Cookies/index.dat"), cookiesBefore);
}

TEST_F(IECacheTest, CleanHistoryOfADamagedContainerRaisesInsteadOfReportingSuccess) {
  // A five-byte index file makes CleanHistory throw EngineError, and the file keeps its content.
  put(std::string(kHistoryContainer) + "/index.dat", "short");
  EXPECT_THROW(ie.CleanHistory(), EngineError);
  EXPECT_EQ(readHostFile(host(std::string(kHistoryContainer) + "/index.dat")), "short");
}

TEST_F(IECacheTest, RemoveCookiesShredsTxtFilesOnly) {
  put("Profile/Cookies/tester@a[1].txt", "a");
  put("Profile/Cookies/Low/tester@b[1].TXT", "b");
  put("Profile/Cookies/desktop.ini", "keep");
  put("Profile/Cookies/notes.txt.bak", "keep");
  // Expected to return false here. Files whose names end in ".txt", in any case, are removed from
  // Cookies and its Low subfolder. Other names stay, and so does Low. The day log names the
  // removed file, and the log view stays empty.
  EXPECT_FALSE(ie.Remove_Cookies());
  EXPECT_FALSE(exists("Profile/Cookies/tester@a[1].txt"));
  EXPECT_FALSE(exists("Profile/Cookies/Low/tester@b[1].TXT"));
  EXPECT_TRUE(exists("Profile/Cookies/desktop.ini"));
  EXPECT_TRUE(exists("Profile/Cookies/notes.txt.bak"));
  EXPECT_TRUE(exists("Profile/Cookies/Low"));
  EXPECT_NE(dayLog().find("tester@a[1].txt"), std::string::npos);
  EXPECT_TRUE(shown.empty()) << "the shredder is not listened to";
}

}  // namespace
}  // namespace pgv::test
