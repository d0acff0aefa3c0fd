// The Windows and Office cleaning runs on a real Wine prefix: traces written by Wine's own
// `reg add` and `attrib`, cleaned by the Linux program through its stdio skin, checked
// with Wine's `reg query`.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "platform/Platform.h"
#include "tests/support/SkinSession.h"
#include "tests/support/TempDir.h"

namespace pgv::test {
namespace {

namespace fs = std::filesystem;

std::string inQuotes(const std::string& s) { return "'" + s + "'"; }

struct Result {
  int status = -1;
  std::string output;
};

Result capture(const std::string& command) {
  Result r;
  if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) r.output.append(buffer, n);
    r.status = ::pclose(pipe);
  }
  return r;
}

class WindowsTracesUnderWine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* candidate : {"wine", "wine64", "/usr/lib/wine/wine64"}) {
      if (capture(std::string("WINEDEBUG=-all ") + candidate + " --version").status == 0) {
        wine_ = candidate;
        break;
      }
    }
    if (wine_.empty()) {
      skip_ = "no Wine loader that runs here";
      return;
    }
    // The prefix wineboot made for the Windows build's tests, shared under its lock.
    const std::string build = PGV_BINARY_DIR;
    pristine_ = build + "/wine-program-pristine";
    lock_ = ::open((build + "/wine-program-pristine.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock_ >= 0) ::flock(lock_, LOCK_EX);
    if (!fs::exists(pristine_ + "/userdef.reg")) {
      capture("rm -rf " + inQuotes(pristine_));
      capture("WINEPREFIX=" + inQuotes(pristine_) + " WINEDEBUG=-all DISPLAY= " + wine_ + " wineboot -i");
      capture("WINEPREFIX=" + inQuotes(pristine_) + " wineserver -w");
    }
    if (!fs::exists(pristine_ + "/userdef.reg")) skip_ = "wineboot did not make a prefix in " + pristine_;
  }
  static void TearDownTestSuite() {
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
  }
  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
    prefix_ = dir_ / "prefix";
    // Wine's files linked (Wine replaces them, never rewrites them in place), its hives copied.
    ASSERT_EQ(capture("cp -al " + inQuotes(pristine_) + " " + inQuotes(prefix_)).status, 0);
    for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) {
      capture("cp --remove-destination " + inQuotes(pristine_ + "/" + hive) + " " + inQuotes(prefix_ + "/" + hive));
    }
  }
  void TearDown() override {
    if (!prefix_.empty()) capture("WINEPREFIX=" + inQuotes(prefix_) + " wineserver -k");
  }

  Result wine(const std::string& arguments) {
    return capture("WINEPREFIX=" + inQuotes(prefix_) + " WINEDEBUG=-all DISPLAY= " + wine_ + " " + arguments);
  }
  void waitForWine() { capture("WINEPREFIX=" + inQuotes(prefix_) + " wineserver -w"); }
  // Whether Wine finds the key, or the value when one is named.
  bool wineHas(const std::string& key, const std::string& value = "") {
    return wine("reg query " + inQuotes(key) + (value.empty() ? "" : " /v " + inQuotes(value))).status == 0;
  }
  void add(const std::string& key, const std::string& value, const std::string& data, const std::string& type = "REG_SZ") {
    ASSERT_EQ(wine("reg add " + inQuotes(key) + " /v " + inQuotes(value) + " /t " + type + " /d " + inQuotes(data) + " /f").status,
              0)
        << key;
  }

  static std::string wine_;
  static std::string pristine_;
  static std::string skip_;
  static int lock_;
  TempDir dir_;
  std::string prefix_;
};

std::string WindowsTracesUnderWine::wine_;
std::string WindowsTracesUnderWine::pristine_;
std::string WindowsTracesUnderWine::skip_;
int WindowsTracesUnderWine::lock_ = -1;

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
