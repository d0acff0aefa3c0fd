// The portable recycle bins: the bin folders of the machine's fixed drives.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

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

// Every file and link below a host folder (links not followed), by host path.
std::set<std::string> hostFilesBelow(const std::string& folder) {
  namespace fs = std::filesystem;
  std::set<std::string> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (!fs::is_directory(it->symlink_status())) found.insert(it->path().string());
  }
  return found;
}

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
    // A later Windows' bin on D:: an index file and the deleted file or folder per item.
    const std::string user = d.path() + "/drive_d/$Recycle.Bin/S-1-5-21-0-0-0-1000";
    hostFolder(d.path() + "/drive_d/$Recycle.Bin");
    hostFolder(user);
    hostFile(user + "/desktop.ini", "[.ShellClassInfo]");
    hostFile(user + "/$IAB12CD.txt", std::string(24, 'i') + "C:\\a.txt");
    hostFile(user + "/$RAB12CD.txt");
    hostFolder(user + "/$RXY34");
    hostFile(user + "/$RXY34/a.txt");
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

TEST_F(RecycleBins, TheListAndTheCountNameWhatEmptyingRemoves) {
  const auto bins = platform::openRecycleBins(machine.platform());
  std::vector<platform::RecycledItem> listed;
  ASSERT_EQ(bins->list(listed), platform::status::Success);
  std::vector<std::string> lines;
  for (const auto& item : listed) lines.push_back(item.path + " " + std::to_string(item.size));
  std::sort(lines.begin(), lines.end());
  // Neither a desktop.ini nor the CD-ROM's bin is listed; a folder deleted into a bin is
  // its files; a link is itself (no size), whatever it points at.
  const std::vector<std::string> expected = {
      "C:\\RECYCLER\\Dc4.txt 0",
      "C:\\RECYCLER\\S-1-5-21-0-0-0-1000\\Dc1.doc 12",
      "C:\\RECYCLER\\S-1-5-21-0-0-0-1000\\Dc2\\inside.txt 12",
      "C:\\RECYCLER\\S-1-5-21-0-0-0-1000\\Dc3 0",
      "C:\\RECYCLER\\S-1-5-21-0-0-0-1000\\INFO2 5",
      "D:\\$Recycle.Bin\\S-1-5-21-0-0-0-1000\\$IAB12CD.txt 32",
      "D:\\$Recycle.Bin\\S-1-5-21-0-0-0-1000\\$RAB12CD.txt 12",
      "D:\\$Recycle.Bin\\S-1-5-21-0-0-0-1000\\$RXY34\\a.txt 12",
      "D:\\Recycled\\DD1.TXT 12",
      "D:\\Recycled\\INFO2 5",
  };
  EXPECT_EQ(lines, expected);

  std::uint64_t items = 0, bytes = 0;
  ASSERT_EQ(bins->contents(items, bytes), platform::status::Success);
  EXPECT_EQ(items, listed.size());
  EXPECT_EQ(bytes, 5u + 12u + 12u + 5u + 12u + 32u + 12u + 12u);

  // What disappears from the bins' folders is exactly what was listed.
  const std::vector<std::string> hostBins = {machine.hostC("RECYCLER"), d.path() + "/drive_d/recycled",
                                             d.path() + "/drive_d/$Recycle.Bin", e.path() + "/drive_e/RECYCLER"};
  std::set<std::string> before, after, listedHost;
  for (const std::string& bin : hostBins) before.merge(hostFilesBelow(bin));
  for (const auto& item : listed) listedHost.insert(machine.platform().files().hostPath(item.path));
  ASSERT_EQ(bins->emptyAll(), platform::status::Success);
  for (const std::string& bin : hostBins) after.merge(hostFilesBelow(bin));
  std::set<std::string> gone;
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::inserter(gone, gone.end()));
  EXPECT_EQ(gone, listedHost);

  ASSERT_EQ(bins->list(listed), platform::status::Success);
  EXPECT_TRUE(listed.empty());
  ASSERT_EQ(bins->contents(items, bytes), platform::status::Success);
  EXPECT_EQ(items, 0u);
  EXPECT_EQ(bytes, 0u);
}

TEST_F(RecycleBins, ABinThatIsALinkIsNotEntered) {
  const std::string c = machine.hostC("");
  hostFolder(outside.path() + "/elsewhere");
  hostFile(outside.path() + "/elsewhere/data.txt");
  ASSERT_EQ(::symlink((outside.path() + "/elsewhere").c_str(), (c + "$Recycle.Bin").c_str()), 0);
  const auto bins = platform::openRecycleBins(machine.platform());
  std::vector<platform::RecycledItem> listed;
  ASSERT_EQ(bins->list(listed), platform::status::Success);
  for (const auto& item : listed) EXPECT_NE(item.path.rfind("C:\\$Recycle.Bin", 0), 0u) << item.path;
  EXPECT_EQ(bins->emptyAll(), platform::status::Success);
  EXPECT_TRUE(hostExists(outside.path() + "/elsewhere/data.txt"));
}

}  // namespace
}  // namespace pgv::test
