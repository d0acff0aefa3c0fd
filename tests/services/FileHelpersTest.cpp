// The file helpers on a real machine folder: what they create, read, write, copy and
// delete, and what they refuse (links, drive roots, the host's root drive).

#include "engine/services/FileHelpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TestMachine.h"

namespace pgv::engine {
namespace {

namespace st = platform::status;
using test::hostFileExists;
using test::readHostFile;
using test::writeHostFile;

// Each test gets a fresh machine and a separate host folder outside it, so a change made through a
// link would show up outside.
class FileHelpersTest : public ::testing::Test {
 protected:
  platform::Files& files() { return machine.platform().files(); }
  // The host path of a C: path, used to set up and inspect files directly.
  std::string hostC(const std::string& relative) const { return machine.hostC(relative); }
  // A host folder outside the machine with one file, and a link to it at C:\<relative>.
  void linkOutside(const std::string& relative) {
    writeHostFile(outside / "keep.txt", "outside");
    ASSERT_EQ(::symlink(outside.path().c_str(), hostC(relative).c_str()), 0);
  }
  // lstat does not follow links, so a link to a folder does not count as a folder.
  bool isHostFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  }

  test::TestMachine machine;
  test::TempDir outside;
};

TEST_F(FileHelpersTest, CreateFolderTreeMakesEveryMissingLevelAndNeverGoesThroughALink) {
  // A trailing backslash is accepted, and every missing level is made.
  EXPECT_EQ(createFolderTree(files(), "C:\\a\\b\\c\\"), st::Success);
  EXPECT_TRUE(isHostFolder(hostC("a/b/c")));
  EXPECT_EQ(createFolderTree(files(), "C:\\a\\b"), st::Success);  // already there
  EXPECT_EQ(createFolderTree(files(), "C:\\"), st::Success);

  writeHostFile(hostC("a/file"), "x");
  // A file in the way gives AlreadyExists, also when it sits in the middle of the path.
  EXPECT_EQ(createFolderTree(files(), "C:\\a\\file"), st::AlreadyExists);
  EXPECT_EQ(createFolderTree(files(), "C:\\a\\file\\below"), st::AlreadyExists);

  linkOutside("a/link");
  // Reaching a link is refused, and nothing is made in the folder it points to.
  EXPECT_EQ(createFolderTree(files(), "C:\\a\\link\\new"), st::AccessDenied);
  EXPECT_FALSE(hostFileExists(outside / "new"));
}

TEST_F(FileHelpersTest, ReadWholeFileReadsEveryByteButNoLinkOrFolder) {
  // 200000 bytes that cycle through every byte value, zeros included, so a read that stopped at a
  // zero byte or came up short would differ.
  std::string content(200000, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  writeHostFile(hostC("big.bin"), content);
  // Starts with other text, so each call must replace the output, not add to it.
  std::string bytes = "stale";
  EXPECT_EQ(readWholeFile(files(), "C:\\big.bin", bytes), st::Success);
  EXPECT_EQ(bytes, content);

  writeHostFile(hostC("empty.txt"), "");
  EXPECT_EQ(readWholeFile(files(), "C:\\empty.txt", bytes), st::Success);
  EXPECT_EQ(bytes, "");

  // A missing file and a missing parent folder give different statuses.
  EXPECT_EQ(readWholeFile(files(), "C:\\missing.txt", bytes), st::FileNotFound);
  EXPECT_EQ(readWholeFile(files(), "C:\\nofolder\\x.txt", bytes), st::PathNotFound);
  linkOutside("link");
  ASSERT_EQ(::symlink((outside / "keep.txt").c_str(), hostC("filelink").c_str()), 0);
  // Links to a file and to a folder are both refused.
  EXPECT_EQ(readWholeFile(files(), "C:\\filelink", bytes), st::AccessDenied);
  EXPECT_EQ(readWholeFile(files(), "C:\\link", bytes), st::AccessDenied);
  EXPECT_EQ(bytes, "");
}

TEST_F(FileHelpersTest, WriteFileAtomicallyReplacesTheFileAndLeavesNoPartialCopy) {
  writeHostFile(hostC("d/f.txt"), "old content that is longer");
  // Runs with and without flushing; the two texts differ, so each write must replace the whole
  // file.
  for (bool flush : {true, false}) {
    const std::string text = flush ? "new" : "newer";
    EXPECT_EQ(writeFileAtomically(files(), "C:\\d\\f.txt", text, flush), st::Success);
    EXPECT_EQ(readHostFile(hostC("d/f.txt")), text);
    // No temporary ".part" file is left once the write succeeds.
    EXPECT_FALSE(hostFileExists(hostC("d/f.txt.part")));
  }
  // A link in the file's place is replaced; what it pointed at keeps its content.
  linkOutside("d/sub");
  ASSERT_EQ(::symlink((outside / "keep.txt").c_str(), hostC("d/l.txt").c_str()), 0);
  // Writing over a file link replaces the link itself; the file it pointed to keeps its text.
  EXPECT_EQ(writeFileAtomically(files(), "C:\\d\\l.txt", "mine"), st::Success);
  EXPECT_EQ(readHostFile(outside / "keep.txt"), "outside");
  EXPECT_EQ(readHostFile(hostC("d/l.txt")), "mine");

  // A folder or the drive root as the target is refused, and a missing parent folder is not
  // created.
  EXPECT_EQ(writeFileAtomically(files(), "C:\\d", "x"), st::AccessDenied);
  EXPECT_EQ(writeFileAtomically(files(), "C:\\", "x"), st::AccessDenied);
  EXPECT_EQ(writeFileAtomically(files(), "C:\\nofolder\\f.txt", "x"), st::PathNotFound);
}

TEST_F(FileHelpersTest, CopyFolderTreeCopiesFilesAndFoldersButNoLinks) {
  writeHostFile(hostC("src/a.txt"), "a");
  writeHostFile(hostC("src/sub/b.txt"), "b");
  writeHostFile(hostC("dst/a.txt"), "overwritten");
  linkOutside("src/link");
  // An existing destination file is overwritten, and the link is not copied.
  EXPECT_EQ(copyFolderTree(files(), "C:\\src", "C:\\dst\\"), st::Success);
  EXPECT_EQ(readHostFile(hostC("dst/a.txt")), "a");
  EXPECT_EQ(readHostFile(hostC("dst/sub/b.txt")), "b");
  EXPECT_FALSE(hostFileExists(hostC("dst/link")));

  // A destination inside the source, or the same folder written in another case, gives
  // InvalidParameter. The root or a link as the source gives AccessDenied.
  EXPECT_EQ(copyFolderTree(files(), "C:\\src", "C:\\src\\sub\\copy"), st::InvalidParameter);
  EXPECT_EQ(copyFolderTree(files(), "C:\\SRC", "c:\\src"), st::InvalidParameter);
  EXPECT_EQ(copyFolderTree(files(), "C:\\", "C:\\all"), st::AccessDenied);
  EXPECT_EQ(copyFolderTree(files(), "C:\\src\\link", "C:\\fromlink"), st::AccessDenied);
  EXPECT_EQ(copyFolderTree(files(), "C:\\missing", "C:\\x"), st::FileNotFound);
  // The refused link source made no destination.
  EXPECT_FALSE(hostFileExists(hostC("fromlink")));
}

TEST_F(FileHelpersTest, DeleteTreeRemovesEverythingBelowButNeverFollowsALink) {
  writeHostFile(hostC("t/a.txt"), "a");
  writeHostFile(hostC("t/sub/ro.txt"), "read-only");
  // A read-only file must not stop the delete.
  ASSERT_EQ(files().setAttributes("C:\\t\\sub\\ro.txt", platform::attr::ReadOnly), st::Success);
  linkOutside("t/sub/link");
  ASSERT_EQ(::symlink((outside / "keep.txt").c_str(), hostC("t/filelink").c_str()), 0);

  // The whole tree goes, and the link under it is removed without touching the outside file.
  EXPECT_EQ(deleteTree(files(), "C:\\t\\"), st::Success);
  EXPECT_FALSE(hostFileExists(hostC("t")));
  EXPECT_EQ(readHostFile(outside / "keep.txt"), "outside");

  writeHostFile(hostC("single.txt"), "x");
  EXPECT_EQ(deleteTree(files(), "C:\\single.txt"), st::Success);
  EXPECT_FALSE(hostFileExists(hostC("single.txt")));
  EXPECT_EQ(deleteTree(files(), "C:\\t"), st::Success);  // missing is no failure
  // This holds also when several levels are missing.
  EXPECT_EQ(deleteTree(files(), "C:\\no\\such\\folder"), st::Success);

  writeHostFile(hostC("stays.txt"), "x");
  // The drive root is refused with or without a trailing backslash, and nothing under it is
  // removed.
  EXPECT_EQ(deleteTree(files(), "C:\\"), st::AccessDenied);
  EXPECT_EQ(deleteTree(files(), "c:"), st::AccessDenied);
  EXPECT_TRUE(hostFileExists(hostC("stays.txt")));
}

TEST_F(FileHelpersTest, NothingIsChangedThroughTheDriveOfTheHostRoot) {
  // The machine maps Z: to the host's root, as Wine does; the outside folder is reachable
  // through it by its host path.
  std::string throughZ = "Z:" + outside.path();
  // Host slashes become backslashes, so the host path /a/b turns into Z:\a\b.
  for (char& c : throughZ) {
    if (c == '/') c = '\\';
  }
  writeHostFile(outside / "keep.txt", "outside");
  std::string bytes;
  // The drive is not there for the machine: nothing to delete.
  EXPECT_EQ(deleteTree(files(), throughZ), st::Success);
  // Any failure status is accepted; what matters is that nothing appears outside.
  EXPECT_NE(writeFileAtomically(files(), throughZ + "\\new.txt", "x"), st::Success);
  EXPECT_NE(createFolderTree(files(), throughZ + "\\newfolder"), st::Success);
  EXPECT_NE(copyFolderTree(files(), throughZ, "C:\\copied"), st::Success);
  EXPECT_EQ(readHostFile(outside / "keep.txt"), "outside");
  EXPECT_FALSE(hostFileExists(outside / "new.txt"));
  EXPECT_FALSE(hostFileExists(outside / "newfolder"));
}

}  // namespace
}  // namespace pgv::engine
