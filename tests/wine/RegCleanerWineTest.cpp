// The registry cleaner on a prefix made by wineboot, checked with Wine's own reg tool:
// entries Wine wrote are found, cleaned (gone for Wine) and restored (Wine exports them
// byte for byte as before). The prefix is the one the registry interoperability suite
// keeps in the build folder, under the same lock.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/regcleaner/Reg_Cleaner.h"
#include "platform/Platform.h"
#include "tests/support/TempDir.h"
#include "tests/support/WineHost.h"

namespace pgv::test {
namespace {

// Keeps only the last Completed result; the test looks for each expected item bounded by '|'
// characters in it.
struct Recorder : Reg_CleanerListener {
  std::string list;
  void Completed(const std::string& result) override { list = result; }
};

class RegCleanerWineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wine_ = findWineLoader();
    if (wine_.empty()) GTEST_SKIP() << "no Wine loader that runs here";
    // A PGV_BINARY_DIR in the environment overrides the folder compiled in.
    const char* binary = std::getenv("PGV_BINARY_DIR");
    const std::string build = binary && *binary ? binary : PGV_BINARY_DIR;
    prefix_ = build + "/wine-registry-prefix";
    ::setenv("WINEPREFIX", prefix_.c_str(), 1);
    ::setenv("WINEDEBUG", "-all", 1);
    ::unsetenv("DISPLAY");
    // The lock is held until TearDown closes the descriptor, so only one test process at a time
    // uses this prefix.
    lock_ = ::open((build + "/wine-registry-prefix.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock_ >= 0) ::flock(lock_, LOCK_EX);
    if (!hostFileExists(prefix_ + "/system.reg")) {
      // Any server still running for the prefix is killed before wineboot creates it.
      runShell("wineserver -k; " + wine_ + " wineboot -i");
      stopServer();
    }
    // A prefix that is still missing skips the test instead of failing it.
    if (!hostFileExists(prefix_ + "/system.reg")) GTEST_SKIP() << "wineboot made no prefix in " << prefix_;
  }
  void TearDown() override {
    // The current platform is cleared before the lock is released, so no later test sees a
    // platform of this prefix.
    platform::setCurrent(nullptr);
    if (!prefix_.empty()) stopServer();
    if (lock_ >= 0) ::close(lock_);
  }
  // -k asks the server to stop and -w waits until it has, so its registry changes are on disk
  // before anything reads them.
  void stopServer() { runShell("wineserver -k; wineserver -w"); }
  ShellResult reg(const std::string& arguments) { return runShell(wine_ + " reg " + arguments); }
  // Wine's export of a key with everything below it (UTF-16 text).
  std::string exported(const std::string& key) {
    TempDir dir;
    // /y overwrites without asking and /reg:32 picks the 32-bit view, the view every add and
    // delete here uses except the HKCU history key.
    reg("export " + shellQuoted(key) + " " + shellQuoted(dir / "out.reg") + " /y /reg:32");
    return readHostFile(dir / "out.reg");
  }

  // The prefix opened as this process's platform (no Wine server may run meanwhile).
  std::unique_ptr<platform::Platform> openPrefix() {
    stopServer();
    platform::PlatformOptions options;
    options.machineFolder = prefix_;
    std::string error;
    auto opened = platform::openPlatform(options, error);
    // EXPECT rather than ASSERT, because this function returns a value; the caller asserts on the
    // result.
    EXPECT_TRUE(opened) << error;
    if (opened) platform::setCurrent(opened.get());
    return opened;
  }
  void closePrefix(std::unique_ptr<platform::Platform> opened) {
    // The flush writes the cleaner's changes into the prefix's files before Wine reads them again.
    ASSERT_EQ(opened->registry().flush(), platform::status::Success);
    platform::setCurrent(nullptr);
  }

  std::string wine_;
  std::string prefix_;
  int lock_ = -1;
};

TEST_F(RegCleanerWineTest, FindingsCleanedAndRestoredReadBackIdenticallyInWine) {
  const std::string uninstall = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PgvGone";
  const std::string appPath = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\pgvgone.exe";
  const std::string dlls = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDlls";
  const std::string history = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSaveMRU\\*";
  // Entries left by an earlier run are removed first; the status is ignored, since usually there
  // is nothing to delete.
  reg("delete " + shellQuoted(uninstall) + " /f /reg:32");
  reg("delete " + shellQuoted(appPath) + " /f /reg:32");
  // Each row holds the flag naming the value (/ve is the default value), its type and its data;
  // the two characters backslash and 0 separate the strings of a REG_MULTI_SZ.
  const char* added[][4] = {
      {"/ve", "REG_SZ", "Gone default"},
      {"/v DisplayName", "REG_SZ", "Pgv Gone 1.0"},
      {"/v InstallLocation", "REG_EXPAND_SZ", "%ProgramFiles%\\PgvGone"},
      {"/v Parts", "REG_MULTI_SZ", "one\\0two"},
      {"/v EstimatedSize", "REG_DWORD", "0x00012345"},
      {"/v Blob", "REG_BINARY", "00ff0d0a22"},
  };
  // Chaining the adds with && after true makes one failing add fail the whole status.
  std::string commands = "true";
  for (const auto& a : added) {
    commands += " && " + wine_ + " reg add " + shellQuoted(uninstall) + " " + a[0] + " /t " + a[1] + " /d " + shellQuoted(a[2]) +
                " /f /reg:32 >/dev/null";
  }
  commands += " && " + wine_ + " reg add " + shellQuoted(uninstall + "\\Sub") + " /v Inner /t REG_SZ /d x /f /reg:32 >/dev/null";
  commands += " && " + wine_ + " reg add " + shellQuoted(appPath) + " /ve /d 'C:\\PgvGone\\pgvgone.exe' /f /reg:32 >/dev/null";
  commands += " && " + wine_ + " reg add " + shellQuoted(appPath) + " /v Path /t REG_EXPAND_SZ /d '%ProgramFiles%\\PgvGone' /f /reg:32 >/dev/null";
  commands += " && " + wine_ + " reg add " + shellQuoted(dlls) + " /v 'C:\\PgvGone\\gone.dll' /t REG_DWORD /d 3 /f /reg:32 >/dev/null";
  commands += " && " + wine_ + " reg add " + shellQuoted(history) + " /v pgv /t REG_SZ /d 'C:\\PgvGone\\report.doc' /f >/dev/null";
  ASSERT_EQ(runShell(commands).status, 0);
  stopServer();
  // These exports are the reference that the restore must reproduce byte for byte.
  const std::string beforeKey = exported(uninstall);
  const std::string beforeAppPath = exported(appPath);
  const std::string beforeDlls = exported(dlls);
  const std::string beforeHistory = exported(history);
  ASSERT_FALSE(beforeKey.empty());
  ASSERT_FALSE(beforeAppPath.empty());
  ASSERT_FALSE(beforeDlls.empty());
  ASSERT_FALSE(beforeHistory.empty());

  // Items are given in the form the cleaner reports: a key path, or a key path followed by
  // \+Value`= name;;Value`=data for a single value.
  const std::string keyItem = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PgvGone";
  const std::string appItem = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\pgvgone.exe";
  const std::string dllItem =
      "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDlls\\+Value`= C:\\PgvGone\\gone.dll;;Value`=3";
  const std::string historyItem =
      "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSaveMRU\\*\\+Value`= "
      "pgv;;Value`=C:\\PgvGone\\report.doc";
  {
    auto opened = openPrefix();
    ASSERT_TRUE(opened);
    Recorder events;
    engine::Reg_Cleaner cleaner;
    cleaner.setListener(&events);
    cleaner.ScanRegistry();
    // Each item must be among the scan's findings and is cleaned on its own.
    for (const std::string& item : {keyItem, appItem, dllItem, historyItem}) {
      EXPECT_NE((events.list + "|").find("|" + item + "|"), std::string::npos) << item;
      cleaner.CleanRegistry(item);
    }
    closePrefix(std::move(opened));
  }
  // The registry refuses to delete a key with a subkey: it stays whole. The rest went.
  EXPECT_NE(reg("query " + shellQuoted(uninstall) + " /v DisplayName /reg:32").output.find("Pgv Gone"), std::string::npos);
  // A nonzero status means reg could not find the key, so it was deleted.
  EXPECT_NE(reg("query " + shellQuoted(appPath) + " /reg:32").status, 0);
  EXPECT_EQ(reg("query " + shellQuoted(dlls) + " /reg:32").output.find("PgvGone"), std::string::npos);
  EXPECT_EQ(reg("query " + shellQuoted(history)).output.find("report.doc"), std::string::npos);
  // Wine deletes what the platform let the clean delete; take the rest away as well,
  // the way a registry that deletes whole trees would.
  reg("delete " + shellQuoted(uninstall) + " /f /reg:32");
  stopServer();

  {
    auto opened = openPrefix();
    ASSERT_TRUE(opened);
    // A new Reg_Cleaner restores from the same '|'-joined items, so what cleaning saved has to
    // outlive the cleaner that saved it.
    engine::Reg_Cleaner().RestoreReg(keyItem + "|" + appItem + "|" + dllItem + "|" + historyItem);
    closePrefix(std::move(opened));
  }
  // The whole export text is compared, value types and data included.
  EXPECT_TRUE(exported(uninstall) == beforeKey);
  EXPECT_TRUE(exported(appPath) == beforeAppPath);
  EXPECT_TRUE(exported(dlls) == beforeDlls);
  EXPECT_TRUE(exported(history) == beforeHistory);
  // Removing the restored entries leaves the shared prefix as the test found it.
  reg("delete " + shellQuoted(uninstall) + " /f /reg:32");
  reg("delete " + shellQuoted(appPath) + " /f /reg:32");
}

}  // namespace
}  // namespace pgv::test
