// IE's registry traces and download folder on a machine folder.

#include <algorithm>
#include <filesystem>

#include "tests/cleaners/IEFixture.h"
#include "tests/support/TempDir.h"

namespace pgv::test {
namespace {

constexpr const char* kTypedUrls = "Software\\Microsoft\\Internet Explorer\\TypedURLs";

// Reads a REG_SZ with "<missing>" as the default, so an absent value differs from an empty one.
std::string text(std::int32_t root, const std::string& key, const std::string& value) {
  engine::cRegistry reg;
  return reg.ValueEx(root, key, value, engine::REG_SZ, Variant("<missing>")).toText();
}

// Every value goes, with one ShowLog each carrying the full HKEY_CURRENT_USER path. The key itself
// stays, and HideUrlsDone is raised once.
TEST_F(IETest, CleanTypedUrlsDeletesEveryValueKeepsTheKeyAndLogsEach) {
  for (const char* name : {"url1", "url2", "url3"}) setString(engine::HKEY_CURRENT_USER, kTypedUrls, name, "http://x/");
  ie.CleanTypedUrls();
  engine::cRegistry reg;
  reg.setClassKey(engine::HKEY_CURRENT_USER);
  reg.setSectionKey(kTypedUrls);
  std::vector<std::string> names;
  std::int32_t count = 0;
  reg.EnumerateValues(names, count);
  EXPECT_TRUE(names.empty());
  EXPECT_TRUE(reg.KeyExists());
  EXPECT_EQ(hideUrlsDone, 1);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\TypedURLs\\url1");
  EXPECT_NE(dayLog().find("TypedURLs\\url3"), std::string::npos);

  // Without the key there is nothing to delete, and the event still comes.
  reg.DeleteKey();
  shown.clear();
  ie.CleanTypedUrls();
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(hideUrlsDone, 2);
}

// The AutoComplete switch writes "no" or "yes" to Append Completion. A fresh machine has an empty
// home page, and setting "" writes an empty Start Page rather than deleting the value.
TEST_F(IETest, AutoCompleteAndStartPage) {
  const std::string autoComplete = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoComplete";
  ie.DisableAutoComplete();
  EXPECT_EQ(text(engine::HKEY_CURRENT_USER, autoComplete, "Append Completion"), "no");
  ie.EnableAutoComplete();
  EXPECT_EQ(text(engine::HKEY_CURRENT_USER, autoComplete, "Append Completion"), "yes");

  EXPECT_EQ(ie.GetHomePage().toText(), "");
  ie.SetHomePage("http://home.example/");
  EXPECT_EQ(ie.GetHomePage().toText(), "http://home.example/");
  ie.SetHomePage("");
  EXPECT_EQ(text(engine::HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer\\Main", "Start Page"), "");
}

// Cache, history and cookies come from the Shell Folders values seeded in SetUp, and the download
// folder comes from Internet Explorer's own key.
TEST_F(IETest, FillIETypeReadsTheFourFolders) {
  setString(engine::HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer", "Download Directory", "C:\\Dl");
  const IE_type folders = ie.fill_IE_type();
  EXPECT_EQ(folders.CacheDir, kCache);
  EXPECT_EQ(folders.HistoryDir, kHistory);
  EXPECT_EQ(folders.CookiesDir, kCookies);
  EXPECT_EQ(folders.DownloadDir, "C:\\Dl");
}

TEST_F(IETest, CleanDownloadDirectoryShredsAndRecreatesTheFolder) {
  put("Dl/a.zip", "a");
  put("Dl/sub/b.exe", "b");
  // The trailing backslash must not stop the folder from being found. Its files go at every depth,
  // but the folder stays.
  setString(engine::HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer", "Download Directory", "C:\\Dl\\");
  ie.CleanDownloadDirectory();
  EXPECT_TRUE(std::filesystem::is_directory(host("Dl")));
  EXPECT_TRUE(std::filesystem::is_empty(host("Dl")));
  EXPECT_NE(dayLog().find("b.exe"), std::string::npos);

  // A folder that did not exist is there afterwards, empty.
  std::filesystem::remove_all(host("Dl"));
  ie.CleanDownloadDirectory();
  EXPECT_TRUE(std::filesystem::is_directory(host("Dl")));
}

// Each unusable value must leave every file on C: as it was: absent, blank, relative, driveless, a
// bare drive or drive root, or one with "..".
TEST_F(IETest, CleanDownloadDirectoryWithoutAUsableFolderDoesNothingAtAll) {
  put("keep.txt", "keep");
  put("Program Files/keep.txt", "keep");
  const auto before = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(host(""))) {
      // Paths under Logs are left out because logging during the call may add files there.
      if (e.path().string().find("/Logs") == std::string::npos) names.push_back(e.path().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto start = before();
  for (const char* value : {"<missing>", "", "   ", "Downloads", "\\Downloads", "C:", "C:\\", "C:\\\\", "..\\x"}) {
    SCOPED_TRACE(value);
    engine::cRegistry reg;
    reg.setClassKey(engine::HKEY_CURRENT_USER);
    reg.setSectionKey("Software\\Microsoft\\Internet Explorer");
    reg.setValueKey("Download Directory");
    // The "<missing>" marker deletes the value instead of writing it.
    if (std::string(value) == "<missing>") {
      reg.DeleteValue();
    } else {
      setString(engine::HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer", "Download Directory", value);
    }
    ie.CleanDownloadDirectory();
    EXPECT_EQ(before(), start);
  }
}

}  // namespace
}  // namespace pgv::test
