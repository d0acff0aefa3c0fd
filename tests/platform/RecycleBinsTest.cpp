// The portable recycle bins: the bin folders of the machine's fixed drives.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/Platform.h"
#include "platform/RecycleBins.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestMachine.h"

namespace pgv::test {
namespace {

bool hostExists(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

void hostFile(const std::string& path, const std::string& content = "deleted data") {
  std::ofstream(path) << content;
  ASSERT_TRUE(hostExists(path)) << path;
}

void hostFolder(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path; }

// The drives of the machine: C: (its own drive_c), D: a fixed drive in a folder of its
// own, E: a CD-ROM drive. Each has a bin with something in it.
class RecycleBins : public ::testing::Test {
 protected:
  RecycleBins() {
    const std::string c = machine.hostC("");
    hostFolder(d.path() + "/drive_d");
    hostFolder(e.path() + "/drive_e");
    EXPECT_EQ(::symlink((d.path() + "/drive_d").c_str(), (machine.folder() + "/dosdevices/d:").c_str()), 0);
    EXPECT_EQ(::symlink((e.path() + "/drive_e").c_str(), (machine.folder() + "/dosdevices/e:").c_str()), 0);
    // Windows XP's bin on C:, with a per-user bin.
    hostFolder(c + "RECYCLER");
    hostFolder(c + "RECYCLER/S-1-5-21-0-0-0-1000");
    hostFile(c + "RECYCLER/S-1-5-21-0-0-0-1000/INFO2", "index");
    hostFile(c + "RECYCLER/S-1-5-21-0-0-0-1000/desktop.ini", "[.ShellClassInfo]");
    hostFile(c + "RECYCLER/S-1-5-21-0-0-0-1000/Dc1.doc");
    hostFolder(c + "RECYCLER/S-1-5-21-0-0-0-1000/Dc2");
    hostFile(c + "RECYCLER/S-1-5-21-0-0-0-1000/Dc2/inside.txt");
    // A link in the bin to a folder and to a file outside the machine.
    EXPECT_EQ(::symlink(outside.path().c_str(), (c + "RECYCLER/S-1-5-21-0-0-0-1000/Dc3").c_str()), 0);
    EXPECT_EQ(::symlink((outside.path() + "/precious.txt").c_str(), (c + "RECYCLER/Dc4.txt").c_str()), 0);
    hostFile(outside.path() + "/precious.txt", "keep me");
    // Windows 9x's bin on D:, in lower case.
    hostFolder(d.path() + "/drive_d/recycled");
    hostFile(d.path() + "/drive_d/recycled/INFO2", "index");
    hostFile(d.path() + "/drive_d/recycled/DD1.TXT");
    hostFile(d.path() + "/drive_d/notes.txt", "not in a bin");
    // A bin on a CD-ROM is no bin of this machine to empty.
    hostFolder(e.path() + "/drive_e/RECYCLER");
    hostFile(e.path() + "/drive_e/RECYCLER/Dc1.txt");
    setDriveType("e:", "cdrom");
  }

  void setDriveType(const std::string& drive, const std::string& type) {
    platform::Registry& registry = machine.platform().registry();
    platform::HKEY key = 0;
    ASSERT_EQ(registry.createKey(platform::HKEY_LOCAL_MACHINE, "Software\\Wine\\Drives", platform::regaccess::AllAccess,
                                 key, nullptr),
              platform::status::Success);
    ASSERT_EQ(registry.setValue(key, drive, platform::regtype::Sz, reinterpret_cast<const std::uint8_t*>(type.c_str()),
                                static_cast<std::uint32_t>(type.size() + 1)),
              platform::status::Success);
    registry.closeKey(key);
  }

  TestMachine machine;
  TempDir d, e, outside;
};

TEST_F(RecycleBins, EmptiesTheBinsOfEveryFixedDriveAndNothingElse) {
  const auto bins = platform::openRecycleBins(machine.platform());
  EXPECT_EQ(bins->emptyAll(), platform::status::Success);
  bins->updateIcon();

  const std::string c = machine.hostC("");
  const std::string user = c + "RECYCLER/S-1-5-21-0-0-0-1000/";
  for (const char* gone : {"INFO2", "Dc1.doc", "Dc2", "Dc3"}) EXPECT_FALSE(hostExists(user + gone)) << gone;
  EXPECT_FALSE(hostExists(c + "RECYCLER/Dc4.txt"));
  EXPECT_TRUE(hostExists(user + "desktop.ini"));
  EXPECT_FALSE(hostExists(d.path() + "/drive_d/recycled/INFO2"));
  EXPECT_FALSE(hostExists(d.path() + "/drive_d/recycled/DD1.TXT"));
  EXPECT_TRUE(hostExists(d.path() + "/drive_d/recycled"));
  EXPECT_TRUE(hostExists(d.path() + "/drive_d/notes.txt"));
  // What the links pointed at is untouched.
  EXPECT_TRUE(hostExists(outside.path() + "/precious.txt"));
  EXPECT_TRUE(hostExists(e.path() + "/drive_e/RECYCLER/Dc1.txt"));

  // Empty bins, and a machine without bins, are no failure.
  EXPECT_EQ(bins->emptyAll(), platform::status::Success);
}

TEST_F(RecycleBins, ContentsCountWhatEmptyingRemoves) {
  const auto bins = platform::openRecycleBins(machine.platform());
  std::uint64_t items = 0, bytes = 0;
  ASSERT_EQ(bins->contents(items, bytes), platform::status::Success);
  // C: INFO2, Dc1.doc, Dc2\inside.txt and the two links; D: INFO2 and DD1.TXT. Neither the
  // desktop.ini nor the CD-ROM's bin counts; a link counts as itself (no size).
  EXPECT_EQ(items, 7u);
  EXPECT_EQ(bytes, 5u + 12u + 12u + 5u + 12u);
  ASSERT_EQ(bins->emptyAll(), platform::status::Success);
  ASSERT_EQ(bins->contents(items, bytes), platform::status::Success);
  EXPECT_EQ(items, 0u);
  EXPECT_EQ(bytes, 0u);
}

TEST_F(RecycleBins, ABinThatIsALinkIsNotEntered) {
  const std::string c = machine.hostC("");
  hostFolder(outside.path() + "/elsewhere");
  hostFile(outside.path() + "/elsewhere/data.txt");
  ASSERT_EQ(::symlink((outside.path() + "/elsewhere").c_str(), (c + "$Recycle.Bin").c_str()), 0);
  EXPECT_EQ(platform::openRecycleBins(machine.platform())->emptyAll(), platform::status::Success);
  EXPECT_TRUE(hostExists(outside.path() + "/elsewhere/data.txt"));
}

}  // namespace
}  // namespace pgv::test
