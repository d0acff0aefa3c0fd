// The Windows and Office cleaning runs on a real Wine prefix: traces written by Wine's own
// `reg add` and `attrib`, cleaned by the Linux program through its stdio skin, checked
// with Wine's `reg query`.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Files.h"
#include "platform/Platform.h"
#include "tests/support/SkinSession.h"
#include "tests/support/TempDir.h"
#include "tests/support/WineHost.h"

namespace pgv::test {
namespace {

namespace fs = std::filesystem;

class WindowsTracesUnderWine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    wine_ = findWineLoader();
    if (wine_.empty()) {
      skip_ = "no Wine loader that runs here";
      return;
    }
    // The prefix wineboot made for the Windows build's tests, shared under its lock.
    const std::string build = PGV_BINARY_DIR;
    pristine_ = build + "/wine-program-pristine";
    lock_ = std::make_unique<BuildFolderLock>(build + "/wine-program-pristine.lock");
    skip_ = bootPrefixOnce(wine_, pristine_);
  }
  static void TearDownTestSuite() { lock_.reset(); }
  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    prefix_ = dir_ / "prefix";
    ASSERT_TRUE(clonePrefix(pristine_, prefix_));
  }
  void TearDown() override {
    if (!prefix_.empty()) runShell("WINEPREFIX=" + shellQuoted(prefix_) + " wineserver -k");
  }

  ShellResult wine(const std::string& arguments) {
    return runShell("WINEPREFIX=" + shellQuoted(prefix_) + " WINEDEBUG=-all DISPLAY= " + wine_ + " " + arguments);
  }
  void waitForWine() { runShell("WINEPREFIX=" + shellQuoted(prefix_) + " wineserver -w"); }
  // Whether Wine finds the key, or the value when one is named.
  bool wineHas(const std::string& key, const std::string& value = "") {
    return wine("reg query " + shellQuoted(key) + (value.empty() ? "" : " /v " + shellQuoted(value))).status == 0;
  }
  void add(const std::string& key, const std::string& value, const std::string& data, const std::string& type = "REG_SZ") {
    ASSERT_EQ(wine("reg add " + shellQuoted(key) + " /v " + shellQuoted(value) + " /t " + type + " /d " + shellQuoted(data) + " /f").status,
              0)
        << key;
  }

  static std::string wine_;
  static std::string pristine_;
  static std::string skip_;
  static std::unique_ptr<BuildFolderLock> lock_;
  TempDir dir_;
  std::string prefix_;
};

std::string WindowsTracesUnderWine::wine_;
std::string WindowsTracesUnderWine::pristine_;
std::string WindowsTracesUnderWine::skip_;
std::unique_ptr<BuildFolderLock> WindowsTracesUnderWine::lock_;

TEST_F(WindowsTracesUnderWine, TheLinuxProgramCleansWhatWineWrote) {
  const std::string explorer = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
  const std::string office = "HKCU\\Software\\Microsoft\\Office\\11.0";
  add(explorer + "\\RunMRU", "a", "notepad\\1");
  add(explorer + "\\RunMRU", "MRUList", "a");
  add(explorer + "\\ComDlg32\\OpenSaveMRU\\*", "a", "C:\\secret.txt");
  add("HKCU\\Software\\Microsoft\\Direct3D\\MostRecentApplication", "Name", "game.exe");
  add("HKCU\\Software\\Microsoft\\DirectDraw\\MostRecentApplication", "Name", "other.exe");
  add(office + "\\Word\\Data", "Settings", "0102", "REG_BINARY");
  add(office + "\\Word\\Data", "Other", "stays");
  add(office + "\\Access\\Settings", "MRU1", "C:\\a.mdb");
  add(office + "\\Access\\Settings", "Recent", "stays");
  // The icon cache, hidden and system by Wine's own attrib.
  ASSERT_EQ(wine("cmd /c \"echo icons> C:\\windows\\ShellIconCache\"").status, 0);
  // One attribute per call: Wine's attrib applies only the last of several.
  ASSERT_EQ(wine("attrib +h 'C:\\windows\\ShellIconCache'").status, 0);
  ASSERT_EQ(wine("attrib +s 'C:\\windows\\ShellIconCache'").status, 0);
  waitForWine();

  {
    // The machine sees the attributes Wine set.
    platform::PlatformOptions options;
    options.machineFolder = prefix_;
    std::string error;
    auto machine = platform::openPlatform(options, error);
    ASSERT_TRUE(machine) << error;
    const std::uint32_t attributes = machine->files().attributes("C:\\windows\\ShellIconCache");
    ASSERT_NE(attributes, platform::attr::Invalid);
    EXPECT_EQ(attributes & (platform::attr::Hidden | platform::attr::System),
              platform::attr::Hidden | platform::attr::System);
  }

  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  SkinSession session(PGV_BINARY_DIR, prefix_);
  session.untilIdle();
  // Direct3D (4), open/save dialogs (9), Run box (13), icon cache (16).
  session.command("mainfrm", "IDC_FS_WIN", "0,0,0,0,1,0,0,0,0,1,0,0,0,1,0,0,1,0,0,0,0");
  session.untilIdle();
  // Access and Word.
  session.command("mainfrm", "IDC_FS_MO", "1,1,0,0,0,0");
  session.untilIdle();
  session.closeInput();
  Events rest;
  ASSERT_EQ(session.untilExit(rest), 0) << session.errors();

  EXPECT_FALSE(wineHas(explorer + "\\RunMRU"));
  EXPECT_FALSE(wineHas(explorer + "\\ComDlg32"));
  EXPECT_TRUE(wineHas(explorer));
  EXPECT_FALSE(wineHas("HKCU\\Software\\Microsoft\\Direct3D\\MostRecentApplication"));
  EXPECT_TRUE(wineHas("HKCU\\Software\\Microsoft\\DirectDraw\\MostRecentApplication", "Name"));
  EXPECT_FALSE(wineHas(office + "\\Word\\Data", "Settings"));
  EXPECT_TRUE(wineHas(office + "\\Word\\Data", "Other"));
  EXPECT_FALSE(wineHas(office + "\\Access\\Settings", "MRU1"));
  EXPECT_TRUE(wineHas(office + "\\Access\\Settings", "Recent"));
  EXPECT_FALSE(fs::exists(prefix_ + "/drive_c/windows/ShellIconCache"));
  EXPECT_TRUE(fs::exists(prefix_ + "/drive_c/windows/system32"));
}

}  // namespace
}  // namespace pgv::test
