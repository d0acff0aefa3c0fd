// Hiding and showing typed addresses, form passwords and favorites.

#include <filesystem>
#include <map>

#include "engine/cleaners/RawRegistryValue.h"
#include "tests/cleaners/IEFixture.h"
#include "tests/support/TempDir.h"

namespace pgv::test {
namespace {

namespace fs = std::filesystem;
using engine::RawRegistryValue;

// Source keys of the switches; the tests check that their backups go to Software\vuzaz2 below
// HKEY_CURRENT_USER.
constexpr const char* kTypedUrls = "Software\\Microsoft\\Internet Explorer\\TypedURLs";
constexpr const char* kPasswords = "Software\\Microsoft\\Internet Explorer\\Intelliforms\\SPW";

// Reads each value raw, as type and bytes, so comparing two maps checks more than the text.
std::map<std::string, RawRegistryValue> valuesOf(std::int32_t root, const std::string& key) {
  engine::cRegistry reg;
  reg.setClassKey(root);
  reg.setSectionKey(key);
  std::vector<std::string> names;
  std::int32_t count = 0;
  reg.EnumerateValues(names, count);
  std::map<std::string, RawRegistryValue> values;
  for (const auto& name : names) values[name] = *engine::readRawValue(root, key, name);
  return values;
}

// Every file below a host folder with its content.
std::map<std::string, std::string> treeOf(const std::string& folder) {
  std::map<std::string, std::string> tree;
  std::error_code ec;
  // The error_code form yields an empty map for a missing folder. Folders map to "<dir>" so empty
  // ones count, and relative keys let trees under different roots compare equal.
  for (const auto& e : fs::recursive_directory_iterator(folder, ec)) {
    const std::string relative = fs::relative(e.path(), folder).string();
    tree[relative] = e.is_directory() ? "<dir>" : readHostFile(e.path().string());
  }
  return tree;
}

// Hide moves all values into the backup key, and Show copies them back while keeping the backup.
// The two calls raise HideUrlsDone twice in all.
TEST_F(IETest, HideThenShowTypedUrlsRestoresThemExactly) {
  for (const char* name : {"url1", "url2", "url3"}) {
    setString(engine::HKEY_CURRENT_USER, kTypedUrls, name, std::string("http://") + name + ".example/");
  }
  const auto before = valuesOf(engine::HKEY_CURRENT_USER, kTypedUrls);
  ie.HideTypedUrls();
  EXPECT_TRUE(valuesOf(engine::HKEY_CURRENT_USER, kTypedUrls).empty());
  EXPECT_EQ(valuesOf(engine::HKEY_CURRENT_USER, "Software\\vuzaz2\\TypedUrls"), before);
  // The moved value's key path appears in the day log even though ShowLog stays silent.
  EXPECT_NE(dayLog().find("TypedURLs\\url2"), std::string::npos);
  EXPECT_TRUE(shown.empty()) << "the registry object of a switch is not listened to";
  ie.ShowTypedUrls();
  EXPECT_EQ(valuesOf(engine::HKEY_CURRENT_USER, kTypedUrls), before);
  EXPECT_EQ(valuesOf(engine::HKEY_CURRENT_USER, "Software\\vuzaz2\\TypedUrls"), before) << "the backup stays";
  EXPECT_EQ(hideUrlsDone, 2);
}

TEST_F(IETest, PasswordsMoveWithTheirTypeAndBytes) {
  // Three values of different type numbers, one holding 0x00, 0xFF and 0x80 bytes, must come back
  // unchanged.
  const RawRegistryValue binary{3, {0x01, 0x00, 0xFF, 0x7F, 0x00, 0x80}};
  const RawRegistryValue text{1, {'p', 'w', 0}};
  const RawRegistryValue dword{4, {1, 2, 3, 4}};
  ASSERT_TRUE(engine::writeRawValue(engine::HKEY_LOCAL_MACHINE, kPasswords, "5F3C1A7E", binary));
  ASSERT_TRUE(engine::writeRawValue(engine::HKEY_LOCAL_MACHINE, kPasswords, "Plain", text));
  ASSERT_TRUE(engine::writeRawValue(engine::HKEY_LOCAL_MACHINE, kPasswords, "Count", dword));
  const auto before = valuesOf(engine::HKEY_LOCAL_MACHINE, kPasswords);

  ie.HidePasswords();
  EXPECT_TRUE(valuesOf(engine::HKEY_LOCAL_MACHINE, kPasswords).empty());
  // The backup goes below HKEY_CURRENT_USER although the source is under HKEY_LOCAL_MACHINE.
  EXPECT_EQ(valuesOf(engine::HKEY_CURRENT_USER, "Software\\vuzaz2\\passwords"), before);
  ie.Showpasswords();
  EXPECT_EQ(valuesOf(engine::HKEY_LOCAL_MACHINE, kPasswords), before);
  EXPECT_EQ(engine::readRawValue(engine::HKEY_LOCAL_MACHINE, kPasswords, "5F3C1A7E"), binary);
}

// Three Show calls with nothing backed up change nothing, and only one Error is reported among
// them.
TEST_F(IETest, ShowWithoutABackupChangesNothing) {
  setString(engine::HKEY_CURRENT_USER, kTypedUrls, "url1", "http://keep.example/");
  put("Profile/Favorites/Keep.url", "[InternetShortcut]");
  const auto typed = valuesOf(engine::HKEY_CURRENT_USER, kTypedUrls);
  const auto favorites = treeOf(host("Profile/Favorites"));
  ie.ShowTypedUrls();
  ie.Showpasswords();
  ie.ShowFavorites();
  EXPECT_EQ(valuesOf(engine::HKEY_CURRENT_USER, kTypedUrls), typed);
  EXPECT_TRUE(valuesOf(engine::HKEY_LOCAL_MACHINE, kPasswords).empty());
  EXPECT_EQ(treeOf(host("Profile/Favorites")), favorites);
  EXPECT_EQ(errors, std::vector<std::string>{"No previous backup found"});
}

// Hide moves the whole Favorites tree, empty folder included, to Backups/IEfav. Show restores it
// and deletes the backup.
TEST_F(IETest, HideThenShowFavoritesRestoresTheTreeAndDropsTheBackup) {
  put("Profile/Favorites/Example.url", "[InternetShortcut]\r\nURL=http://example/\r\n");
  put("Profile/Favorites/Links/Mail.url", "[InternetShortcut]\r\nURL=http://mail/\r\n");
  put("Profile/Favorites/News/Deep/Daily.url", "[InternetShortcut]\r\nURL=http://news/\r\n");
  fs::create_directories(host("Profile/Favorites/Empty"));
  const auto before = treeOf(host("Profile/Favorites"));

  ie.HideFavorites();
  // The source folder itself is gone, not just emptied.
  EXPECT_FALSE(exists("Profile/Favorites"));
  EXPECT_EQ(treeOf(host("Program Files/Purgavia/Backups/IEfav")), before);

  ie.ShowFavorites();
  EXPECT_EQ(treeOf(host("Profile/Favorites")), before);
  EXPECT_FALSE(exists("Program Files/Purgavia/Backups/IEfav"));
  // After a successful Show the backup is gone, so this second Show is the one that reports the
  // Error.
  ie.ShowFavorites();
  EXPECT_EQ(errors, std::vector<std::string>{"No previous backup found"});
}

// A symlinked folder inside Favorites makes Hide leave every favorite and the link's target in
// place.
TEST_F(IETest, FavoritesAreNeverShreddedWhenTheBackupIsIncomplete) {
  put("Profile/Favorites/Example.url", "[InternetShortcut]");
  put("Elsewhere/target.url", "not a favorite");
  fs::create_symlink(host("Elsewhere"), host("Profile/Favorites/Linked"));
  ie.HideFavorites();
  EXPECT_EQ(readHostFile(host("Profile/Favorites/Example.url")), "[InternetShortcut]");
  EXPECT_TRUE(exists("Profile/Favorites/Linked"));
  EXPECT_EQ(readHostFile(host("Elsewhere/target.url")), "not a favorite");

  // A backup that cannot be written back leaves the backup in place.
  fs::remove(host("Profile/Favorites/Linked"));
  // Without the link Hide succeeds. A file at the Favorites path then blocks the restore, and Show
  // keeps the backup.
  ie.HideFavorites();
  ASSERT_FALSE(exists("Profile/Favorites"));
  put("Profile/Favorites", "a file where the folder should be");
  ie.ShowFavorites();
  EXPECT_TRUE(exists("Program Files/Purgavia/Backups/IEfav/Example.url"));
}

}  // namespace
}  // namespace pgv::test
