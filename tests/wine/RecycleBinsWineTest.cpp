// The Win32 recycle bins under Wine (the recycle-probe program of the Windows build): the
// shell's bin is the Linux desktop's trash (a temporary one here, never the user's), the
// drives' bin folders are walked with FindFirstFile by the Windows rules, and neither the
// drives' bins nor what a link in them points at is touched by emptying.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/support/WineHost.h"

namespace pgv::test {
namespace {

namespace fs = std::filesystem;

void put(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// The probe's output in its parts: "before" (the list and the count), "walk", "after".
std::map<std::string, std::vector<std::string>> sections(const std::string& output) {
  std::map<std::string, std::vector<std::string>> parts;
  std::string part = "before";
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "walk") {
      part = "walk";
      continue;
    }
    if (line.rfind("empty\t", 0) == 0) part = "after";
    parts[part].push_back(line);
  }
  return parts;
}

TEST(RecycleBinsUnderWine, TheShellEmptiesTheDesktopTrashAndLeavesTheDriveBinsAlone) {
  const std::string probe = windowsBuildFolder() + "/recycle-probe.exe";
  if (!fs::exists(probe)) GTEST_SKIP() << "no " << probe << " (make test builds it with the win64 preset)";
  const std::string wine = findWineLoader();
  if (wine.empty()) GTEST_SKIP() << "no Wine loader that runs here";
  const std::string pristine = std::string(PGV_BINARY_DIR) + "/wine-program-pristine";
  {
    BuildFolderLock lock(pristine + ".lock");
    const std::string skip = bootPrefixOnce(wine, pristine);
    if (!skip.empty()) GTEST_SKIP() << skip;
  }
  TempDir dir;
  const fs::path prefix = dir / "prefix";
  const fs::path data = dir / "data";
  ASSERT_TRUE(clonePrefix(pristine, prefix.string()));

  // The desktop's trash as Wine reads it: a file and its .trashinfo.
  const fs::path trash = data / "Trash";
  put(trash / "files" / "old.txt", "old text");
  put(trash / "info" / "old.txt.trashinfo", "[Trash Info]\nPath=/tmp/old.txt\nDeletionDate=2020-01-01T00:00:00\n");
  fs::create_directories(dir / "home");
  // The drives' bins: Windows XP's with the user's own and another user's bin, 9x's, and
  // a later Windows' one; links in the user's bin to a folder and a file outside.
  const fs::path c = prefix / "drive_c";
  const fs::path user = c / "RECYCLER" / "S-1-5-21-0-0-0-1000";
  put(user / "desktop.ini", "[.ShellClassInfo]");
  put(user / "INFO2", std::string(20, '\0'));
  put(user / "Dc1.doc", "a deleted letter");
  put(user / "Dc2" / "photo.jpg", "jpeg");
  put(c / "RECYCLER" / "S-1-5-21-9-9-9-1001" / "Dc1.txt", "other");
  put(c / "Recycled" / "INFO2", std::string(20, '\0'));
  put(c / "Recycled" / "DC5.TXT", "9x");
  put(c / "$Recycle.Bin" / "S-1-5-21-0-0-0-1000" / "$IAB.txt", std::string(24, 'i') + "C:\\a.txt");
  put(c / "$Recycle.Bin" / "S-1-5-21-0-0-0-1000" / "$RAB.txt", "deleted data");
  put(c / "$Recycle.Bin" / "S-1-5-21-0-0-0-1000" / "$RXY" / "a.txt", "abc");
  const fs::path outside = fs::path(dir / "outside");
  put(outside / "precious.txt", "precious");
  fs::create_directories(outside / "empty");
  fs::create_symlink(outside, user / "Dc3");
  fs::create_symlink(outside / "precious.txt", user / "Dc4.txt");
  fs::create_symlink(outside / "empty", user / "Dc6");

  const std::string environment = "WINEPREFIX=" + shellQuoted(prefix.string()) +
                                  " XDG_DATA_HOME=" + shellQuoted(data.string()) +
                                  " HOME=" + shellQuoted(dir / "home") + " WINEDEBUG=-all DISPLAY= ";
  const ShellResult run = runShell(environment + wine + " " + shellQuoted(probe) + " S-1-5-21-0-0-0-1000 empty");
  runShell("WINEPREFIX=" + shellQuoted(prefix.string()) + " wineserver -w");
  ASSERT_EQ(run.status, 0) << run.output;
  auto parts = sections(run.output);

  // The list names nothing under Wine; the shell counts the desktop's trash only.
  EXPECT_EQ(parts["before"], (std::vector<std::string>{"list\t0", "contents\t1\t8\t0"})) << run.output;

  // FindFirstFile shows what the Windows rules need: sizes, a link to a folder as one
  // entry not entered; the index, the desktop.ini and the other user's bin left out.
  // (A link to a file is not marked as a link under Wine: it shows its target's size.)
  std::map<std::string, std::string> walked;
  for (const std::string& line : parts["walk"]) walked[line.substr(0, line.find('\t'))] = line.substr(line.find('\t') + 1);
  const std::string bin = "C:\\RECYCLER\\S-1-5-21-0-0-0-1000\\";
  const std::string later = "C:\\$Recycle.Bin\\S-1-5-21-0-0-0-1000\\";
  const std::map<std::string, std::string> expected = {
      {bin + "Dc1.doc", "16"},         {bin + "Dc2\\photo.jpg", "4"}, {bin + "Dc3", "0"},
      {bin + "Dc4.txt", "8"},          {bin + "Dc6", "0"},            {"C:\\Recycled\\DC5.TXT", "2"},
      {later + "$IAB.txt", "32"},      {later + "$RAB.txt", "12"},    {later + "$RXY\\a.txt", "3"},
  };
  EXPECT_EQ(walked, expected) << run.output;

  // Emptying empties the desktop's trash; the drives' bins and the links' targets stay.
  EXPECT_EQ(parts["after"], (std::vector<std::string>{"empty\t0", "list\t0", "contents\t0\t0\t0"})) << run.output;
  EXPECT_FALSE(fs::exists(trash / "files" / "old.txt"));
  for (const fs::path& stays : {user / "Dc1.doc", user / "Dc2" / "photo.jpg", outside / "precious.txt", outside / "empty"}) {
    EXPECT_TRUE(fs::exists(stays)) << stays;
  }
}

}  // namespace
}  // namespace pgv::test
