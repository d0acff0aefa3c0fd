// The DLL cleaner end to end through the stdio skin host: the scan's judgement of each
// kind of file on a machine with real type-library files, the question about another
// Windows installation, the refused host-root drive, removal with and without backups,
// and restores that put each DLL back at its own home, byte for byte.

#include <sys/stat.h>

#include <filesystem>

#include "platform/common/TypeLibImageWriter.h"
#include "tests/shell/ShellFixture.h"

namespace pgv::test {
namespace {

namespace fs = std::filesystem;

namespace dll {
inline const std::string kScanTitle = "DLL Cleaner";
inline const std::string kOtherWindowsTitle = "Another Windows installation";
inline const std::string kRemoveTitle = "Remove DLL files";
}  // namespace dll

std::string bytesOf(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A DLL (PE32) carrying a library whose LIBID is {0000000n-1111-2222-3333-444455556666};
// salt changes its bytes without changing the library.
std::string libraryDll(std::uint32_t n, char salt = 0) {
  const auto libid = platform::makeGuid(n, 0x1111, 0x2222, {0x33, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66});
  std::string bytes = bytesOf(platform::peImageWithTypeLib(platform::msftLibraryImage(libid, 1, 0), platform::PeKind::Pe32));
  if (salt) bytes.back() = salt;  // section padding
  return bytes;
}
std::string libid(std::uint32_t n) {
  return platform::guidRegistryForm(
      platform::makeGuid(n, 0x1111, 0x2222, {0x33, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66}));
}

const std::string kWineModules = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/";

class DllCleanerTest : public ShellTest {
 protected:
  void put(const std::string& relative, const std::string& content) { writeHostFile(hostC(relative), content); }
  bool existsC(const std::string& relative) const { return hostFileExists(hostC(relative)); }
  // Registers library n for 32-bit (win32) or 64-bit (win64) Windows.
  void registerLibrary(const std::string& guid, const std::string& platformKey, const std::string& path,
                       const std::string& version = "1.0") {
    const std::string key = "Software\\Classes\\TypeLib\\" + guid + "\\" + version;
    setValue(platform::HKEY_LOCAL_MACHINE, key, "", "Test library");
    setValue(platform::HKEY_LOCAL_MACHINE, key + "\\0\\" + platformKey, "", path);
  }

  // Sends a command that ends in a box with this title and presses button; the events
  // up to the box and after the answer.
  Events answered(SkinSession& session, const std::string& command, const std::string& args,
                  const std::string& title, const std::string& button, Events* box = nullptr) {
    session.command("mainfrm", command, args);
    Events shown = session.untilIdle();
    EXPECT_EQ(lastEvent(shown), Json({{"ev", "idle"}, {"waiting", "msgboxWindow"}}));
    EXPECT_EQ(lastSet(shown, "msgboxWindow", "_root.title1"), title);
    if (box) *box = shown;
    session.command("msgboxWindow", title, button);
    return session.untilIdle();
  }

  // Chooses drive and scans; the events of the scan up to its completion box.
  Events scan(SkinSession& session, const std::string& drive) {
    session.command("mainfrm", "IDC_FS_DLL_HD", drive);
    session.untilIdle();
    Events events;
    answered(session, "IDC_FS_DLLCLEANER", "", en::kDone, en::kOk, &events);
    return events;
  }
};

// What the scan lists and what it passes over, one file each.
TEST_F(DllCleanerTest, TheScanListsOnlyStrayCopiesOfRegisteredLibraries) {
  struct File {
    const char* path;  // below C:
    std::uint32_t library;  // 0: no type library
    bool listed;
    const char* why;
  };
  const File files[] = {
      {"Program Files/AppA/a.dll", 1, false, "the registered copy"},
      {"Copies/a.dll", 1, true, "a second copy of a registered library"},
      {"Program Files/Microsoft Office/a.dll", 1, false, "excluded folder (office, microsoft)"},
      {"WINDOWS/system32/a.dll", 1, false, "excluded folder (system32)"},
      {"Backup/dao/sub/a.dll", 1, false, "below an excluded folder"},
      {"Program Files/AppB/b.dll", 2, false, "registered for its own path in other letter case"},
      {"WINDOWS/c.dll", 3, false, "registered as %SystemRoot%\\c.dll"},
      {"Stray/c.dll", 3, true, "a copy of the %SystemRoot% library"},
      {"Stray/d.dll", 4, false, "registered under a short path"},
      {"Program Files/AppE/e.dll", 5, false, "registered for 64-bit Windows only"},
      {"Stray/e.dll", 5, true, "a copy of the 64-bit library"},
      {"Stray/f.dll", 6, false, "library not registered"},
      {"Stray/plain.dll", 0, false, "no type library"},
      {"Stray/notes.txt", 1, false, "not named *.dll"},
  };
  for (const File& f : files) put(f.path, f.library ? libraryDll(f.library) : std::string("MZ plain"));
  registerLibrary(libid(1), "win32", "C:\\Program Files\\AppA\\a.dll");
  registerLibrary(libid(2), "win32", "c:\\program files\\APPB\\B.DLL");
  registerLibrary(libid(3), "win32", "%SystemRoot%\\c.dll");
  registerLibrary(libid(4), "win32", "C:\\PROGRA~1\\AppD\\d.dll");
  registerLibrary(libid(5), "win64", "C:\\Program Files\\AppE\\e.dll");
  // A folder link that leads back to the drive: the walk does not go round in it.
  fs::create_directory_symlink("..", hostC("Stray/loop"));

  std::vector<std::string> expected;
  for (const File& f : files) {
    if (f.listed) expected.push_back(std::string("C:\\") + f.path);
  }
  // Real files: Wine's stdole2.tlb, copied under a DLL's name, is a stray copy of the
  // registered OLE automation library.
  const bool wine = fs::exists(kWineModules + "stdole2.tlb");
  if (wine) {
    fs::copy_file(kWineModules + "stdole2.tlb", hostC("Stray/stdole.dll"));
    put("WINDOWS/system32/stdole2.tlb", "");
    registerLibrary("{00020430-0000-0000-C000-000000000046}", "win32", "C:\\WINDOWS\\system32\\stdole2.tlb", "2.0");
    expected.push_back("C:\\Stray\\stdole.dll");
  }
  for (auto& path : expected) std::replace(path.begin(), path.end(), '/', '\\');
  std::string names;
  for (const auto& path : expected) names += (names.empty() ? "" : "|") + path;

  auto session = startAndWait();
  const Events events = scan(*session, "C:\\");
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.NamesOfDllItems"), names);
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.NumberOfDllItems"), std::to_string(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(lastSet(events, "mainfrm", "_root.valueOfDLLItems" + std::to_string(i)), "false");
  }
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.valueOfDLLItems" + std::to_string(expected.size())), std::nullopt);
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.ShowDllItems"), "1");
  // The widest item, 6 pixels a character, in hundreds of pixels.
  std::size_t widest = 0;
  for (const auto& path : expected) widest = std::max(widest, path.size());
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.MaxScroll"), std::to_string((widest * 6 + 50) / 100));
  // The skin is blocked while the scan runs and released before the completion box.
  const int blocked = indexOf(events, {{"ev", "set"}, {"name", "_root.MakeTheGUIDisable"}, {"value", "true"}});
  const int released = indexOf(events, {{"ev", "set"}, {"name", "_root.MakeTheGUIDisable"}, {"value", "false"}});
  ASSERT_GE(blocked, 0);
  EXPECT_GT(released, blocked);
  EXPECT_TRUE(lastSet(events, "mainfrm", "_root.DllFoldersScanned").has_value());
}

TEST_F(DllCleanerTest, AScanNeedsADriveAndNeverSearchesTheHostRoot) {
  auto session = startAndWait();
  answered(*session, "IDC_FS_DLLCLEANER", "", dll::kScanTitle, en::kOk);
  session->command("mainfrm", "IDC_FS_DLL_HD", "Z:\\");
  session->untilIdle();
  Events box;
  const Events after = answered(*session, "IDC_FS_DLLCLEANER", "", dll::kScanTitle, en::kOk, &box);
  EXPECT_EQ(lastSet(box, "msgboxWindow", "_root.message"), "This drive cannot be searched for DLL files.");
  EXPECT_EQ(lastSet(after, "mainfrm", "_root.MakeTheGUIDisable"), "false");
  EXPECT_EQ(lastSet(after, "mainfrm", "_root.NumberOfDllItems"), std::nullopt);
}

// D: holds a Windows of its own; answering no releases the skin without scanning.
TEST_F(DllCleanerTest, AnotherWindowsInstallationIsScannedOnlyWhenTheUserAgrees) {
  fs::create_directories(machine() + "/drive_d/OldWin/system32");
  fs::create_directory_symlink("../drive_d", machine() + "/dosdevices/d:");
  writeHostFile(machine() + "/drive_d/OldWin/system32/kernel32.dll", "MZ");
  writeHostFile(machine() + "/drive_d/Apps/a.dll", libraryDll(1));
  registerLibrary(libid(1), "win32", "C:\\Program Files\\AppA\\a.dll");

  auto session = startAndWait();
  session->command("mainfrm", "IDC_FS_DLL_HD", "d:\\");
  session->untilIdle();
  const Events refused = answered(*session, "IDC_FS_DLLCLEANER", "", dll::kOtherWindowsTitle, en::kNo);
  EXPECT_EQ(lastSet(refused, "mainfrm", "_root.MakeTheGUIDisable"), "false");
  EXPECT_EQ(lastSet(refused, "mainfrm", "_root.NumberOfDllItems"), std::nullopt);
  EXPECT_EQ(lastEvent(refused), Json({{"ev", "idle"}}));

  const Events scanned = answered(*session, "IDC_FS_DLLCLEANER", "", dll::kOtherWindowsTitle, en::kYes);
  // The walk starts at the drive as the user wrote it.
  EXPECT_EQ(lastSet(scanned, "mainfrm", "_root.NamesOfDllItems"), "d:\\Apps\\a.dll");
  EXPECT_EQ(lastSet(scanned, "msgboxWindow", "_root.title1"), en::kDone);
}

TEST_F(DllCleanerTest, RemovalShredsAndBacksUpOnlyWhenAsked) {
  for (int i = 1; i <= 5; ++i) put("Stray" + std::to_string(i) + "/x" + std::to_string(i) + ".dll", libraryDll(1));
  put("Program Files/AppA/a.dll", libraryDll(1));
  registerLibrary(libid(1), "win32", "C:\\Program Files\\AppA\\a.dll");
  auto session = startAndWait();
  const Events found = scan(*session, "C:");
  ASSERT_EQ(lastSet(found, "mainfrm", "_root.NumberOfDllItems"), "5");

  // Backups off: two of five go, three stay listed, nothing to restore.
  session->command("mainfrm", "IDC_FS_DLL_BBD", "false");
  session->untilIdle();
  const Events removed =
      answered(*session, "IDC_FS_DLL", "|C:\\Stray1\\x1.dll|C:\\Stray3\\x3.dll|", dll::kRemoveTitle, en::kYes);
  EXPECT_FALSE(existsC("Stray1/x1.dll"));
  EXPECT_FALSE(existsC("Stray3/x3.dll"));
  EXPECT_EQ(lastSet(removed, "mainfrm", "_root.NumberOfDllItems"), "3");
  EXPECT_EQ(lastSet(removed, "mainfrm", "_root.NamesOfDllItems"),
            "C:\\Stray2\\x2.dll|C:\\Stray4\\x4.dll|C:\\Stray5\\x5.dll");
  EXPECT_EQ(lastSet(removed, "mainfrm", "_root.RemoveDllsNow"), "true");
  EXPECT_EQ(lastSet(removed, "mainfrm", "_root.RemoveDllList"), "1");
  EXPECT_EQ(lastSet(removed, "mainfrm", "_root.NumberOfRestoreItems"), "0");

  // Answering no removes nothing.
  answered(*session, "IDC_FS_DLL", "C:\\Stray2\\x2.dll", dll::kRemoveTitle, en::kNo);
  EXPECT_TRUE(existsC("Stray2/x2.dll"));

  // Backups on: the backup and its record, then the restore.
  session->command("mainfrm", "IDC_FS_DLL_BBD", "true");
  session->untilIdle();
  const Events backedUp = answered(*session, "IDC_FS_DLL", "C:\\Stray2\\x2.dll", dll::kRemoveTitle, en::kYes);
  EXPECT_FALSE(existsC("Stray2/x2.dll"));
  EXPECT_EQ(readHostFile(programFolderHost() + "/BackUp_dll/x2.dll"), libraryDll(1));
  EXPECT_NE(readHostFile(programFolderHost() + "/BackUp_dll/restore.ini").find("x2.dll=C:\\Stray2\\x2.dll"),
            std::string::npos);
  EXPECT_EQ(lastSet(backedUp, "mainfrm", "_root.NamesOfRestoreItems"), "x2.dll");
  EXPECT_EQ(lastSet(backedUp, "mainfrm", "_root.NumberOfRestoreItems"), "1");
  EXPECT_EQ(lastSet(backedUp, "mainfrm", "_root.NumberOfDllItems"), "2");
}

// Two DLLs of one name from two folders: each keeps its own backup and goes back home.
TEST_F(DllCleanerTest, SameNamedBackupsEachGoBackToTheirOwnHome) {
  put("A/x.dll", libraryDll(1, 'A'));
  put("B/x.dll", libraryDll(1, 'B'));
  put("Program Files/AppA/x.dll", libraryDll(1));
  registerLibrary(libid(1), "win32", "C:\\Program Files\\AppA\\x.dll");
  auto session = startAndWait();
  ASSERT_EQ(lastSet(scan(*session, "C:"), "mainfrm", "_root.NamesOfDllItems"), "C:\\A\\x.dll|C:\\B\\x.dll");
  session->command("mainfrm", "IDC_FS_DLL_BBD", "true");
  session->untilIdle();
  answered(*session, "IDC_FS_DLL", "C:\\A\\x.dll", dll::kRemoveTitle, en::kYes);
  const Events second = answered(*session, "IDC_FS_DLL", "C:\\B\\x.dll", dll::kRemoveTitle, en::kYes);
  EXPECT_EQ(lastSet(second, "mainfrm", "_root.NamesOfRestoreItems"), "x (2).dll|x.dll");
  EXPECT_FALSE(existsC("A/x.dll"));
  EXPECT_FALSE(existsC("B/x.dll"));

  const Events restored = answered(*session, "IDC_FS_RESTORE", "|x.dll|x (2).dll|", en::kDone, en::kOk);
  EXPECT_EQ(readHostFile(hostC("A/x.dll")), libraryDll(1, 'A'));
  EXPECT_EQ(readHostFile(hostC("B/x.dll")), libraryDll(1, 'B'));
  EXPECT_EQ(lastSet(restored, "mainfrm", "_root.NumberOfRestoreItems"), "0");
  EXPECT_FALSE(hostFileExists(programFolderHost() + "/BackUp_dll/x.dll"));
  EXPECT_FALSE(hostFileExists(programFolderHost() + "/BackUp_dll/x (2).dll"));
}

// A backup that cannot be written stops the removal before anything is shredded.
TEST_F(DllCleanerTest, NothingIsShreddedWhoseBackupFailed) {
  put("A/x.dll", libraryDll(1));
  put("A/y.dll", libraryDll(1));
  put("Program Files/AppA/a.dll", libraryDll(1));
  registerLibrary(libid(1), "win32", "C:\\Program Files\\AppA\\a.dll");
  auto session = startAndWait();
  ASSERT_EQ(lastSet(scan(*session, "C:"), "mainfrm", "_root.NumberOfDllItems"), "2");
  // The backup folder is a file now: no copy can go there.
  fs::remove_all(programFolderHost() + "/BackUp_dll");
  writeHostFile(programFolderHost() + "/BackUp_dll", "in the way");
  session->command("mainfrm", "IDC_FS_DLL_BBD", "true");
  session->untilIdle();
  Events failure;
  session->command("mainfrm", "IDC_FS_DLL", "C:\\A\\x.dll|C:\\A\\y.dll");
  session->untilIdle();
  session->command("msgboxWindow", dll::kRemoveTitle, en::kYes);
  failure = session->untilIdle();
  EXPECT_EQ(lastSet(failure, "msgboxWindow", "_root.message"),
            "The backup copy could not be written, so this DLL and the ones after it were not removed: C:\\A\\x.dll");
  EXPECT_EQ(lastSet(failure, "msgboxWindow", "_root.title1"), dll::kScanTitle);
  session->command("msgboxWindow", dll::kScanTitle, en::kOk);
  const Events after = session->untilIdle();
  EXPECT_TRUE(existsC("A/x.dll"));
  EXPECT_TRUE(existsC("A/y.dll"));
  EXPECT_EQ(lastSet(after, "mainfrm", "_root.NumberOfDllItems"), "2");
}

// A restore never writes through the drive that maps to the host's root: the item is
// skipped and keeps its backup; the others are restored.
TEST_F(DllCleanerTest, ARestoreThroughTheHostRootIsSkipped) {
  TempDir outside;
  const std::string backups = programFolderHost() + "/BackUp_dll";
  writeHostFile(backups + "/z.dll", "backup of z");
  writeHostFile(backups + "/y.dll", "backup of y");
  writeHostFile(backups + "/restore.ini",
                "[Restore]\r\nz.dll=Z:" + outside.path() + "/z.dll\r\ny.dll=C:\\Y\\y.dll\r\n");
  fs::create_directories(hostC("Y"));
  auto session = startAndWait();
  const Events restored = answered(*session, "IDC_FS_RESTORE", "z.dll|y.dll", en::kDone, en::kOk);
  EXPECT_FALSE(hostFileExists(outside / "z.dll"));
  EXPECT_EQ(readHostFile(backups + "/z.dll"), "backup of z");
  EXPECT_EQ(readHostFile(hostC("Y/y.dll")), "backup of y");
  EXPECT_EQ(lastSet(restored, "mainfrm", "_root.NamesOfRestoreItems"), "z.dll");
}

// The demo machine's traces: exactly one stray copy to find.
TEST_F(DllCleanerTest, TheDemoMachineHoldsOneStrayCopy) {
  TempDir demo;
  const std::string folder = demo / "machine";
  ASSERT_EQ(std::system((kBinaryDir + "/purgavia init-machine '" + folder + "' --demo >/dev/null").c_str()), 0);
  SkinSession session(kBinaryDir, folder);
  session.untilIdle();
  const Events events = scan(session, "C:\\");
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.NamesOfDllItems"), "C:\\Old Setup\\democtl.dll");
}

}  // namespace
}  // namespace pgv::test
