/*
 * Tests the portable file service, which maps Windows-style "C:\..." paths onto the drive_c folder
 * of a machine folder built in a temporary directory. Each test creates host files under drive_c
 * through the fixture, then checks the results of PortableFiles calls: wildcard search, sort
 * order, stored attributes, deletion rules, link removal and file I/O. The fixture must create the
 * folder layout before it builds a MachineFolder on that layout and a PortableFiles on the
 * MachineFolder.
 */
#include "platform/portable/PortableFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "tests/support/TempDir.h"

namespace pgv::platform::portable {
namespace {

class PortableFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // The layout is asserted first, so a failed layout stops the test with its error text before
    // any object is built on the folder.
    ASSERT_EQ(MachineFolder::createLayout(dir.path(), error), status::Success) << error;
    machine = std::make_unique<MachineFolder>(dir.path());
    files = std::make_unique<PortableFiles>(*machine, nullptr);
  }
  // The path is relative to drive_c, so touch("sem/a.dll") makes the file that the service sees as
  // C:\sem\a.dll.
  void touch(const std::string& relative) { test::writeHostFile(dir / ("drive_c/" + relative), "data"); }
  std::vector<std::string> names(const std::string& pattern) {
    std::vector<FindEntry> entries;
    std::vector<std::string> result;
    // Any failing status gives an empty list, so this helper cannot tell "no match" from "no
    // folder". The error tests call find directly for that reason.
    if (files->find(pattern, entries) == status::Success) {
      for (const auto& e : entries) result.push_back(e.name);
    }
    return result;
  }

  // Declaration order matters. Members are destroyed in reverse, so files goes first, then
  // machine, then the temporary directory.
  test::TempDir dir;
  std::unique_ptr<MachineFolder> machine;
  std::unique_ptr<PortableFiles> files;
};

// A name matches if either its long name or its short name matches. For example, "b.dllx" has the
// short name B~~~~Q0J.DLL, whose DLL extension matches *.dll. "x.dll.bak" (short name
// X_DL~W4W.BAK) and "c.dl" match by neither name. The folder subdir.dll is listed like a file.
TEST_F(PortableFilesTest, FindMatchesLikeWindowsIncludingShortNames) {
  for (const char* name : {"zeta.dll", "A.DLL", "b.dllx", "x.dll.bak", "c.dl", "e.dl_", "noext", "mixed.Dll",
                           "verylongname_abc.dllfoo", "y.dll", "longfilename.dll", ".dll"}) {
    touch(std::string("sem/") + name);
  }
  ::mkdir((dir / "drive_c/sem/subdir.dll").c_str(), 0755);
  // "mixed.Dll" has no short name but still matches, because its long name is compared without
  // regard to case.
  EXPECT_EQ(names("C:\\sem\\*.dll"),
            (std::vector<std::string>{".dll", "A.DLL", "b.dllx", "longfilename.dll", "mixed.Dll", "subdir.dll",
                                      "verylongname_abc.dllfoo", "y.dll", "zeta.dll"}));
  EXPECT_EQ(names("C:\\sem\\?.dll"), (std::vector<std::string>{"A.DLL", "y.dll"}));
  // "e.dl_" now matches, but "c.dl" is still left out, so the trailing ? does not match an empty
  // end here.
  EXPECT_EQ(names("C:\\sem\\*.dl?"),
            (std::vector<std::string>{".dll", "A.DLL", "b.dllx", "e.dl_", "longfilename.dll", "mixed.Dll",
                                      "subdir.dll", "verylongname_abc.dllfoo", "y.dll", "zeta.dll"}));
  EXPECT_TRUE(names("C:\\sem\\*.tx").empty());
  // The folder's own "." entry sorts first in a plain * listing.
  EXPECT_EQ(names("C:\\sem\\*").front(), ".");
  // A trailing dot in the pattern gives the same count as "*", so "*." does not narrow the listing
  // to names without an extension.
  EXPECT_EQ(names("C:\\sem\\*.").size(), names("C:\\sem\\*").size());
}

TEST_F(PortableFilesTest, ShortNamesFollowWinesHash) {
  // An empty result means the name gets no short form. find still matches such a name by its long
  // name alone.
  EXPECT_EQ(PortableFiles::shortName("b.dllx"), "B~~~~Q0J.DLL");
  EXPECT_EQ(PortableFiles::shortName("d.dlll"), "D~~~~YX5.DLL");
  EXPECT_EQ(PortableFiles::shortName("verylongname_abc.dllfoo"), "VERY~FOA.DLL");
  EXPECT_EQ(PortableFiles::shortName("longfilename.dll"), "LONG~0OJ.DLL");
  EXPECT_EQ(PortableFiles::shortName("x.dll.bak"), "X_DL~W4W.BAK");
  EXPECT_EQ(PortableFiles::shortName("mixed.Dll"), "");
}

TEST_F(PortableFilesTest, FindOrdersByUpperCaseAndReportsErrors) {
  for (const char* name : {"zed.txt", "Zed2.txt", "a.txt", "B.txt", "_under.txt", "10.txt", "9.txt", "~t.txt"}) {
    touch(std::string("order/") + name);
  }
  // Sorting compares upper-cased names character by character, not numerically. So "10" comes
  // before "9", and a/B interleave as A, B. '_' (0x5F) and '~' (0x7E) sort after every upper-case
  // letter (at most 0x5A).
  EXPECT_EQ(names("C:\\order\\*.txt"), (std::vector<std::string>{"10.txt", "9.txt", "a.txt", "B.txt", "zed.txt",
                                                                  "Zed2.txt", "_under.txt", "~t.txt"}));
  std::vector<FindEntry> entries;
  // An existing folder with no match gives FileNotFound. A missing folder gives PathNotFound
  // instead.
  EXPECT_EQ(files->find("C:\\order\\*.none", entries), status::FileNotFound);
  EXPECT_EQ(files->find("C:\\nowhere\\*", entries), status::PathNotFound);
}

// The names-only search gives what find gives: the same names in the same order, with
// the folder and link bits right, for files, folders and links of each kind.
TEST_F(PortableFilesTest, FindNamesAgreesWithFind) {
  for (const char* name : {"b.txt", "A.dll", "long name.dll", ".hidden"}) touch(std::string("mix/") + name);
  ::mkdir((dir / "drive_c/mix/Sub").c_str(), 0755);
  // The three links point to a folder, to a file, and to nothing. Each target is relative to the
  // link's folder.
  ASSERT_EQ(::symlink("Sub", (dir / "drive_c/mix/folder link").c_str()), 0);
  ASSERT_EQ(::symlink("b.txt", (dir / "drive_c/mix/file link").c_str()), 0);
  ASSERT_EQ(::symlink("missing", (dir / "drive_c/mix/dangling").c_str()), 0);
  // Only the folder and link bits are compared, since the light listing is checked for names and
  // these bits alone.
  constexpr std::uint32_t kBits = attr::Directory | attr::ReparsePoint;
  for (const char* pattern : {"C:\\mix\\*", "C:\\mix\\*.dll"}) {
    SCOPED_TRACE(pattern);
    std::vector<FindEntry> full, light;
    ASSERT_EQ(files->find(pattern, full), status::Success);
    ASSERT_EQ(files->findNames(pattern, light), status::Success);
    ASSERT_EQ(light.size(), full.size());
    for (std::size_t i = 0; i < full.size(); ++i) {
      EXPECT_EQ(light[i].name, full[i].name);
      EXPECT_EQ(light[i].alternateName, full[i].alternateName);
      EXPECT_EQ(light[i].attributes & kBits, full[i].attributes & kBits) << full[i].name;
    }
  }
  std::vector<FindEntry> entries;
  EXPECT_EQ(files->findNames("C:\\nowhere\\*", entries), status::PathNotFound);
}

// A preview's listing leaves out only the hidden and system attributes kept beside a file.
TEST_F(PortableFilesTest, FindWithoutStoredAttributesDiffersOnlyInThem) {
  for (const char* name : {"plain.txt", "hidden.txt", "system.dll", "readonly.txt", "long name.txt"}) {
    touch(std::string("attrs/") + name);
  }
  ::mkdir((dir / "drive_c/attrs/Sub").c_str(), 0755);
  ASSERT_EQ(files->setAttributes("C:\\attrs\\hidden.txt", attr::Hidden), status::Success);
  ASSERT_EQ(files->setAttributes("C:\\attrs\\system.dll", attr::System | attr::Hidden), status::Success);
  ASSERT_EQ(files->setAttributes("C:\\attrs\\readonly.txt", attr::ReadOnly), status::Success);
  ASSERT_EQ(files->setAttributes("C:\\attrs\\Sub", attr::Hidden), status::Success);
  // Only these two bits may differ. ReadOnly must survive in the light listing, which the full
  // comparison below checks.
  constexpr std::uint32_t kStored = attr::Hidden | attr::System;
  for (const char* pattern : {"C:\\attrs\\*", "C:\\attrs\\*.txt"}) {
    SCOPED_TRACE(pattern);
    std::vector<FindEntry> full, light;
    ASSERT_EQ(files->find(pattern, full), status::Success);
    ASSERT_EQ(files->findWithoutStoredAttributes(pattern, light), status::Success);
    ASSERT_EQ(light.size(), full.size());
    for (std::size_t i = 0; i < full.size(); ++i) {
      SCOPED_TRACE(full[i].name);
      EXPECT_EQ(light[i].name, full[i].name);
      EXPECT_EQ(light[i].alternateName, full[i].alternateName);
      EXPECT_EQ(light[i].attributes & kStored, 0u);
      EXPECT_EQ(light[i].attributes, full[i].attributes & ~kStored);
      EXPECT_EQ(light[i].size, full[i].size);
      EXPECT_EQ(light[i].lastWriteUnix, full[i].lastWriteUnix);
    }
    // This check confirms that the full listing really carried Hidden, so the equality checks
    // above are not comparing two zeros.
    const auto hidden = std::find_if(full.begin(), full.end(), [](const FindEntry& e) { return e.name == "hidden.txt"; });
    ASSERT_NE(hidden, full.end());
    EXPECT_TRUE(hidden->attributes & attr::Hidden);
  }
}

TEST_F(PortableFilesTest, DeleteFollowsWindowsRules) {
  touch("del/plain.txt");
  touch("del/readonly.txt");
  touch("del/sub/inner.txt");
  ASSERT_EQ(files->setAttributes("C:\\del\\readonly.txt", attr::ReadOnly), status::Success);
  // A plain file reports Archive along with what was set. A folder reports Directory alone.
  EXPECT_EQ(files->attributes("C:\\del\\readonly.txt"), attr::ReadOnly | attr::Archive);
  EXPECT_EQ(files->attributes("C:\\del\\sub"), attr::Directory);
  // A read-only file cannot be deleted, and deleteFile on a folder fails with the same
  // AccessDenied.
  EXPECT_EQ(files->deleteFile("C:\\del\\readonly.txt"), status::AccessDenied);
  EXPECT_EQ(files->deleteFile("C:\\del\\sub"), status::AccessDenied);
  EXPECT_EQ(files->deleteFile("C:\\del\\missing.txt"), status::FileNotFound);
  EXPECT_EQ(files->deleteFile("C:\\nofolder\\missing.txt"), status::PathNotFound);
  EXPECT_EQ(files->removeDirectory("C:\\del\\sub"), status::DirNotEmpty);
  // removeDirectory on a file fails with status::Directory, not with a not-found status.
  EXPECT_EQ(files->removeDirectory("C:\\del\\plain.txt"), status::Directory);
  // The upper-case path still finds the lower-case host file, because path parts match without
  // regard to case.
  EXPECT_EQ(files->deleteFile("C:\\DEL\\PLAIN.TXT"), status::Success);
  EXPECT_FALSE(test::hostFileExists(dir / "drive_c/del/plain.txt"));
  // Setting attributes to 0 clears ReadOnly, which lets the deletion go through.
  ASSERT_EQ(files->setAttributes("C:\\del\\readonly.txt", 0), status::Success);
  EXPECT_EQ(files->deleteFile("C:\\del\\readonly.txt"), status::Success);
}

TEST_F(PortableFilesTest, LinksAreRemovedAsLinksNeverTheirTargets) {
  // This second directory lies outside the machine folder, so the test can tell whether a deletion
  // followed a link.
  test::TempDir outside;
  test::writeHostFile(outside / "precious.txt", "keep me");
  touch("links/placeholder");
  ASSERT_EQ(::symlink((outside / "precious.txt").c_str(), (dir / "drive_c/links/file-link").c_str()), 0);
  ASSERT_EQ(::symlink(outside.path().c_str(), (dir / "drive_c/links/folder-link").c_str()), 0);
  EXPECT_TRUE(files->attributes("C:\\links\\folder-link") & attr::ReparsePoint);
  // Both calls remove only the link itself. The file outside must keep its contents.
  EXPECT_EQ(files->deleteFile("C:\\links\\file-link"), status::Success);
  EXPECT_EQ(files->removeDirectory("C:\\links\\folder-link"), status::Success);
  EXPECT_EQ(test::readHostFile(outside / "precious.txt"), "keep me");
}

TEST_F(PortableFilesTest, WritesReadsAndMeasuresFiles) {
  std::unique_ptr<FileHandle> file;
  ASSERT_EQ(files->open("C:\\io.bin", OpenMode::CreateNew, file), status::Success);
  std::uint32_t written = 0;
  ASSERT_EQ(file->write("hello", 5, written), status::Success);
  EXPECT_EQ(file->flush(), status::Success);
  file.reset();
  // CreateNew refuses a file that exists, so the test reopens the file with Append to add after
  // the first write.
  EXPECT_EQ(files->open("C:\\io.bin", OpenMode::CreateNew, file), status::FileExists);
  ASSERT_EQ(files->open("C:\\io.bin", OpenMode::Append, file), status::Success);
  ASSERT_EQ(file->write(" world", 6, written), status::Success);
  file.reset();
  EXPECT_EQ(test::readHostFile(dir / "drive_c/io.bin"), "hello world");
  EXPECT_EQ(files->copyFile("C:\\io.bin", "C:\\copy.bin", true), status::Success);
  // With the third argument true, copyFile refuses an existing target with FileExists. moveFile
  // without permission to replace fails with a different status, AlreadyExists.
  EXPECT_EQ(files->copyFile("C:\\io.bin", "C:\\copy.bin", true), status::FileExists);
  EXPECT_EQ(files->moveFile("C:\\copy.bin", "C:\\io.bin", false), status::AlreadyExists);
  EXPECT_EQ(files->moveFile("C:\\copy.bin", "C:\\io.bin", true), status::Success);
  DiskSpace space;
  ASSERT_EQ(files->diskFreeSpace("C:\\", space), status::Success);
  EXPECT_GT(space.total, 0u);
  // Only drive C exists. Any other letter reports NoRootDir.
  EXPECT_EQ(files->logicalDrives(), (std::vector<std::string>{"C:\\"}));
  EXPECT_EQ(files->driveType("C:\\"), drivetype::Fixed);
  EXPECT_EQ(files->driveType("Z:\\"), drivetype::NoRootDir);
}

}  // namespace
}  // namespace pgv::platform::portable
