// The portable backend's calls the shredder relies on: opening for an in-place overwrite
// that never follows a link, file facts without following a link, and flushing several
// files at once.

#include <sys/stat.h>
#include <unistd.h>

#include "platform/portable/PortableFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace pgv::platform::portable {
namespace {

// Each test gets a new machine folder whose drive C holds a 10-byte regular file, a symbolic link
// to a file in a second folder outside the machine, a directory and a FIFO.
class PortableShredSupportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A failed layout ends SetUp before machine and files exist, and gtest then skips the test
    // body.
    ASSERT_EQ(MachineFolder::createLayout(dir.path(), error), status::Success) << error;
    machine = std::make_unique<MachineFolder>(dir.path());
    files = std::make_unique<PortableFiles>(*machine, nullptr);
    test::writeHostFile(host("plain.txt"), "0123456789");
    // The link target lies in outside, which drive C does not contain, so the final check on its
    // content catches any write that went through the link.
    test::writeHostFile(outside / "target.txt", "outside");
    ::symlink((outside / "target.txt").c_str(), host("link.txt").c_str());
    ::mkdir(host("folder").c_str(), 0755);
    ::mkfifo(host("fifo").c_str(), 0644);
  }
  std::string host(const std::string& name) const { return dir / ("drive_c/" + name); }

  // Members are destroyed in reverse order, so files and machine go before the folders they use
  // are removed.
  test::TempDir dir, outside;
  std::unique_ptr<MachineFolder> machine;
  std::unique_ptr<PortableFiles> files;
};

TEST_F(PortableShredSupportTest, OverwriteOpensOnlyRegularFilesAndKeepsTheirContent) {
  struct Case {
    const char* path;
    Status expected;
  };
  // The link, folder and FIFO must all be refused, and a missing name must report FileNotFound
  // rather than being created.
  for (const Case& c : {Case{"C:\\plain.txt", status::Success}, Case{"C:\\link.txt", status::AccessDenied},
                        Case{"C:\\folder", status::AccessDenied}, Case{"C:\\fifo", status::AccessDenied},
                        Case{"C:\\missing.txt", status::FileNotFound}}) {
    SCOPED_TRACE(c.path);
    std::unique_ptr<FileHandle> file;
    EXPECT_EQ(files->open(c.path, OpenMode::OverwriteExisting, file), c.expected);
    // Only the opened regular file is written; a refused open leaves file empty.
    if (c.expected != status::Success) continue;
    std::uint32_t written = 0;
    // The write lands at offset 0, turning "0123456789" into "ab23456789", so the file was neither
    // truncated nor appended to.
    ASSERT_EQ(file->write("ab", 2, written), status::Success);
    // startFlush comes before flush, and flush must still report Success after it.
    file->startFlush();
    EXPECT_EQ(file->flush(), status::Success);
  }
  EXPECT_EQ(test::readHostFile(host("plain.txt")), "ab23456789");
  // Seven bytes untouched: neither the refused open nor the write reached the link's target.
  EXPECT_EQ(test::readHostFile(outside / "target.txt"), "outside");
}

TEST_F(PortableShredSupportTest, FileInfoDescribesALinkNotItsTarget) {
  FindEntry info;
  ASSERT_EQ(files->fileInfo("C:\\plain.txt", info), status::Success);
  EXPECT_EQ(info.size, 10u);
  EXPECT_EQ(info.attributes & (attr::Directory | attr::ReparsePoint), 0u);

  // The upper-case name still finds link.txt, and the link reports ReparsePoint with size 0
  // instead of the 7 bytes of "outside".
  ASSERT_EQ(files->fileInfo("C:\\LINK.TXT", info), status::Success);
  EXPECT_TRUE(info.attributes & attr::ReparsePoint);
  EXPECT_EQ(info.size, 0u);

  ASSERT_EQ(files->fileInfo("C:\\folder", info), status::Success);
  EXPECT_TRUE(info.attributes & attr::Directory);

  EXPECT_EQ(files->fileInfo("C:\\missing.txt", info), status::FileNotFound);
  // A missing last name gives FileNotFound, while a missing folder on the way gives PathNotFound.
  EXPECT_EQ(files->fileInfo("C:\\no\\missing.txt", info), status::PathNotFound);
}

TEST_F(PortableShredSupportTest, SeveralFilesAreFlushedInOneCall) {
  // open owns the handles and keeps them alive, and handles is the plain pointer list that
  // flushFiles takes.
  std::vector<std::unique_ptr<FileHandle>> open;
  std::vector<FileHandle*> handles;
  for (const char* name : {"C:\\one.bin", "C:\\two.bin", "C:\\three.bin"}) {
    std::unique_ptr<FileHandle> file;
    ASSERT_EQ(files->open(name, OpenMode::CreateNew, file), status::Success);
    std::uint32_t written = 0;
    ASSERT_EQ(file->write("data", 4, written), status::Success);
    handles.push_back(file.get());
    open.push_back(std::move(file));
  }
  EXPECT_EQ(files->flushFiles(handles), status::Success);
  // A one-handle span and an empty span must both succeed as well.
  EXPECT_EQ(files->flushFiles(std::span<FileHandle* const>(handles).first(1)), status::Success);
  EXPECT_EQ(files->flushFiles({}), status::Success);
}

// Writes past the cache need aligned data, sizes and offsets; whatever the pieces, the
// file must hold exactly what was written, in order, with the offset where it belongs.
TEST_F(PortableShredSupportTest, UncachedWritesKeepEveryByteInPlace) {
  constexpr std::size_t kAlign = kUncachedAlignment;
  struct Case {
    const char* name;
    std::size_t skew;  // bytes between an aligned address and the data
    std::vector<std::uint32_t> pieces;
  };
  const std::vector<Case> cases = {
      {"a filler: aligned blocks, then a short tail", 0, {10'000'000}},
      {"aligned writes, a short one, then more", 0, {2 * kAlign, kAlign, 100, kAlign, 3 * kAlign}},
      {"a short write first", 0, {3000, 2 * kAlign}},
      {"data not at an aligned address", 1, {2 * kAlign, kAlign}},
      {"pieces smaller than a block", 0, {1, 2, 3}},
  };
  // The spare bytes leave room to round data() up to an aligned address and still take the largest
  // case, plus any skew.
  std::vector<std::uint8_t> source(10'000'000 + 2 * kAlign);
  // The pattern repeats every 251 bytes, so a block written at a shift that is not a multiple of
  // 251 would not match expected.
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 31 % 251);
  // Rounds up to the next multiple of kAlign; with an alignment of 4096, an address of 5000 gives
  // (5000 + 4095) / 4096 * 4096 = 8192.
  auto* aligned = reinterpret_cast<std::uint8_t*>(
      (reinterpret_cast<std::uintptr_t>(source.data()) + kAlign - 1) / kAlign * kAlign);

  // Each case writes a file with its own number, because CreateNew is used.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "uncached" + std::to_string(n++) + ".bin";
    std::unique_ptr<FileHandle> file;
    ASSERT_EQ(files->open("C:\\" + name, OpenMode::CreateNew, file), status::Success);
    file->preferUncachedWrites();
    std::string expected;
    // Pieces follow one another in source from the skew onward, so the file should equal a
    // contiguous run of the pattern.
    std::size_t from = c.skew;
    for (std::uint32_t piece : c.pieces) {
      std::uint32_t written = 0;
      ASSERT_EQ(file->write(aligned + from, piece, written), status::Success);
      EXPECT_EQ(written, piece);
      expected.append(reinterpret_cast<const char*>(aligned + from), piece);
      from += piece;
    }
    std::uint64_t size = 0;
    ASSERT_EQ(file->size(size), status::Success);
    // Checked before the flush: the size must already count every byte, including a short tail.
    EXPECT_EQ(size, expected.size());
    ASSERT_EQ(file->flush(), status::Success);
    file.reset();
    // Comparing with == inside EXPECT_TRUE keeps gtest from printing both strings, up to ten
    // million bytes, on a mismatch.
    EXPECT_TRUE(test::readHostFile(host(name)) == expected);
  }
}

}  // namespace
}  // namespace pgv::platform::portable
