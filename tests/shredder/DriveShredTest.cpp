// The shred of a whole drive, and the walk's hold on the folders it opened.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "tests/shredder/ShredderFixture.h"

namespace pgv::test {
namespace {

std::vector<std::string> names(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) found.push_back(entry.path().filename());
  std::sort(found.begin(), found.end());
  return found;
}

TEST_F(ShredderTest, ADriveIsEmptiedButNeverTheOneThatHoldsTheSystem) {
  const std::string driveD = machine.folder() + "/drive_d";
  writeHostFile(driveD + "/a.txt", "secret");
  writeHostFile(driveD + "/sub/b.txt", "secret");
  ASSERT_EQ(::symlink("../drive_d", (machine.folder() + "/dosdevices/d:").c_str()), 0);
  ASSERT_EQ(::symlink("../drive_c", (machine.folder() + "/dosdevices/e:").c_str()), 0);
  put("c.txt", "stays");

  shredder.FolderShred("E:\\", false, "*", true);  // C:'s folder under a second letter
  shredder.FolderShred("d:", false, "*", true);

  EXPECT_TRUE(existsC("c.txt"));
  EXPECT_TRUE(names(driveD).empty());
  EXPECT_EQ(events.shown, (std::vector<std::string>{"b.txt", "a.txt"}));
}

// Between the listing of a folder and the work on its entries, a sub-folder, a file and
// the folder itself are swapped for links to a folder outside. Nothing outside is
// touched: the walk keeps the folders it opened and never opens an entry through a link.
TEST_F(ShredderTest, EntriesSwappedForLinksDuringTheShredAreNotFollowed) {
  platform::setCurrent(&machine.platform());  // the machine's own folder handles, not path calls
  TempDir outside;
  writeHostFile(outside / "precious.txt", "outside data");
  put("tree/a/1.txt", "data");
  put("tree/b/2.txt", "data");
  put("tree/c.txt", "data");
  bool swapped = false;
  shredder.setYieldHook([&] {
    if (std::exchange(swapped, true)) return;
    ASSERT_EQ(std::rename(hostC("tree/b").c_str(), hostC("moved_b").c_str()), 0);
    ASSERT_EQ(::symlink(outside.path().c_str(), hostC("tree/b").c_str()), 0);
    ASSERT_EQ(::unlink(hostC("tree/c.txt").c_str()), 0);
    ASSERT_EQ(::symlink((outside / "precious.txt").c_str(), hostC("tree/c.txt").c_str()), 0);
    ASSERT_EQ(std::rename(hostC("tree").c_str(), hostC("moved_tree").c_str()), 0);
    ASSERT_EQ(::symlink(outside.path().c_str(), hostC("tree").c_str()), 0);
  });

  shredder.FolderShred("C:\\tree", false, "*", true);
  platform::setCurrent(&recording);

  EXPECT_TRUE(swapped);
  EXPECT_EQ(names(outside.path()), std::vector<std::string>{"precious.txt"});
  EXPECT_EQ(readHostFile(outside / "precious.txt"), "outside data");
  EXPECT_EQ(readHostFile(hostC("moved_b/2.txt")), "data") << "moved out of the tree before it was reached";
  EXPECT_FALSE(existsC("tree")) << "the link in the folder's place is removed as a link";
  EXPECT_TRUE(names(hostC("moved_tree")).empty()) << "the folder that was opened is the one emptied";
  EXPECT_EQ(events.shown, std::vector<std::string>{"1.txt"});
}

}  // namespace
}  // namespace pgv::test
