/*
 * Tests how MachineFolder maps drive-letter paths onto the host folder that createLayout builds.
 * Names are matched case-insensitively, dot segments and trailing dots are handled, and a
 * remembered case-insensitive match is looked up again once it goes stale. Drives come from links
 * under dosdevices, and paths that do not resolve get specific statuses. SetUp builds the layout
 * in a temporary folder and puts two files under drive_c. The expected host paths use those files'
 * exact spelling.
 */
#include "platform/portable/MachineFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "tests/support/TempDir.h"

namespace pgv::platform::portable {
namespace {

class MachineFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // The layout must exist before files can be written under drive_c; on failure the error text
    // is printed.
    ASSERT_EQ(MachineFolder::createLayout(dir.path(), error), status::Success) << error;
    test::writeHostFile(dir / "drive_c/Windows/System32/kernel32.dll", "x");
    test::writeHostFile(dir / "drive_c/Program Files/App/readme.txt", "x");
  }
  test::TempDir dir;
};

TEST_F(MachineFolderTest, ResolvesPathsWithoutRegardToCase) {
  MachineFolder machine(dir.path());
  // driveFolder('c') is the host folder for C:, and every expected path is built on it.
  const std::string c = machine.driveFolder('c');
  struct Case {
    const char* windows;
    std::string host;
  } cases[] = {
      {"C:\\Windows\\System32\\kernel32.dll", c + "/Windows/System32/kernel32.dll"},
      {"c:\\WINDOWS\\system32\\KERNEL32.DLL", c + "/Windows/System32/kernel32.dll"},
      {"C:/windows/system32", c + "/Windows/System32"},
      {"C:\\Windows\\..\\Program Files\\.\\app\\", c + "/Program Files/App"},
      {"C:\\Windows\\NewFile.TXT", c + "/Windows/NewFile.TXT"},
      {"C:\\Windows\\trailing.dll.", c + "/Windows/trailing.dll"},
      {"C:\\", c},
  };
  // Existing names keep their host spelling whatever case was asked. ".." and "." collapse, and a
  // trailing separator or trailing dot is dropped. A name not yet present keeps the asked spelling
  // under its resolved parent, and "C:\\" is the drive folder itself.
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.windows);
    std::string host;
    ASSERT_EQ(machine.resolve(tc.windows, host), status::Success);
    EXPECT_EQ(host, tc.host);
  }
}

// A folder reached through a name in another case is remembered, but never trusted once
// it is gone: a folder made in its place, or one spelled exactly as asked, is found.
TEST_F(MachineFolderTest, AFolderFoundInAnotherCaseIsFoundAgainWhenItChanges) {
  MachineFolder machine(dir.path());
  const std::string c = machine.driveFolder('c');
  std::string host;
  ASSERT_EQ(machine.resolve("C:\\windows\\system32\\kernel32.dll", host), status::Success);
  EXPECT_EQ(host, c + "/Windows/System32/kernel32.dll");
  // Renaming Windows away makes the remembered match stale. The lookup must then fail rather than
  // return the old path.
  ASSERT_EQ(::rename((c + "/Windows").c_str(), (c + "/Windows.old").c_str()), 0);
  EXPECT_EQ(machine.resolve("C:\\windows\\system32\\kernel32.dll", host), status::PathNotFound);
  // A new folder spelled WINDOWS is found by the case-insensitive lookup.
  test::writeHostFile(c + "/WINDOWS/SYSTEM32/kernel32.dll", "x");
  ASSERT_EQ(machine.resolve("C:\\windows\\system32\\kernel32.dll", host), status::Success);
  EXPECT_EQ(host, c + "/WINDOWS/SYSTEM32/kernel32.dll");
  // Once a folder with the exact asked spelling exists, it is chosen over WINDOWS.
  test::writeHostFile(c + "/windows/system32/kernel32.dll", "x");
  ASSERT_EQ(machine.resolve("C:\\windows\\system32\\kernel32.dll", host), status::Success);
  EXPECT_EQ(host, c + "/windows/system32/kernel32.dll");
  // A file that does not exist yet keeps the asked spelling under the exact-case folder.
  ASSERT_EQ(machine.resolve("C:\\windows\\system32\\NEW.dll", host), status::Success);
  EXPECT_EQ(host, c + "/windows/system32/NEW.dll");

  // A drive pointed at another folder is looked up there.
  test::writeHostFile(dir / "first/Sub/Deeper/x.txt", "x");
  test::writeHostFile(dir / "second/SUB/DEEPER/x.txt", "x");
  // The dosdevices/d: link defines drive D. Pointing it at another folder must redirect lookups,
  // which then use that folder's own spelling.
  ASSERT_EQ(::symlink((dir / "first").c_str(), (dir / "dosdevices/d:").c_str()), 0);
  ASSERT_EQ(machine.resolve("D:\\sub\\deeper\\x.txt", host), status::Success);
  EXPECT_EQ(host, machine.driveFolder('d') + "/Sub/Deeper/x.txt");
  ASSERT_EQ(::unlink((dir / "dosdevices/d:").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "second").c_str(), (dir / "dosdevices/d:").c_str()), 0);
  ASSERT_EQ(machine.resolve("D:\\sub\\deeper\\x.txt", host), status::Success);
  EXPECT_EQ(host, machine.driveFolder('d') + "/SUB/DEEPER/x.txt");
  // Host paths go through the link's current target: driveFolder('d') ends in "second", not in the
  // link's own name.
  EXPECT_TRUE(host.ends_with("second/SUB/DEEPER/x.txt")) << host;
}

TEST_F(MachineFolderTest, RefusesWhatDoesNotResolve) {
  MachineFolder machine(dir.path());
  struct Case {
    const char* windows;
    Status expected;
  } cases[] = {
      {"C:\\Missing\\file.txt", status::PathNotFound},
      {"C:\\Windows\\System32\\kernel32.dll\\x", status::PathNotFound},
      {"Z:\\etc\\passwd", status::PathNotFound},  // the host's root folder is no drive
      {"Q:\\file", status::PathNotFound},
      {"relative\\path", status::InvalidName},
      {"", status::InvalidName},
      {"\\\\server\\share\\x", status::BadNetPath},
  };
  // A missing folder, a path through a file, an unlinked Q: and the absent Z: all give
  // PathNotFound. Relative and empty paths give InvalidName, and a server share gives BadNetPath.
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.windows);
    std::string host;
    EXPECT_EQ(machine.resolve(tc.windows, host), tc.expected);
  }
}

TEST_F(MachineFolderTest, ListsDrivesWithoutTheHostRoot) {
  // D is linked to the machine folder itself. The drives come back as C then D, in upper case, and
  // Z has no folder.
  ASSERT_EQ(::symlink(dir.path().c_str(), (dir / "dosdevices/d:").c_str()), 0);
  MachineFolder machine(dir.path());
  EXPECT_EQ(machine.driveLetters(), (std::vector<char>{'C', 'D'}));
  EXPECT_EQ(machine.driveFolder('z'), "");
}

TEST(MachineFolderLayout, RefusesAFileOrAnUnwritablePlace) {
  test::TempDir dir;
  test::writeHostFile(dir / "plain", "x");
  std::string error;
  // A plain file is refused with an error that mentions "not a folder". A place under a missing
  // parent also fails, with some error text.
  EXPECT_NE(MachineFolder::createLayout(dir / "plain", error), status::Success);
  EXPECT_NE(error.find("not a folder"), std::string::npos);
  EXPECT_NE(MachineFolder::createLayout(dir / "missing/deeper", error), status::Success);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace pgv::platform::portable
