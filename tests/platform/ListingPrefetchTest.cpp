// Listings read ahead on a second thread: the same entries a listing of one's own gives,
// never a listing that was not asked for, and a preview that reads ahead sees the same
// tree as one that does not.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/recording/ListingPrefetch.h"
#include "platform/recording/RecordedPlatform.h"
#include "tests/support/ForwardingPlatform.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestMachine.h"

namespace pgv::test {
namespace {

namespace pf = platform;

std::vector<std::string> namesOf(const std::vector<pf::FindEntry>& entries) {
  std::vector<std::string> names;
  for (const pf::FindEntry& e : entries) {
    names.push_back(e.name + ":" + std::to_string(e.size) + ":" + std::to_string(e.attributes));
  }
  return names;
}

// Counts the listings that reach the disk; can read ahead like the backend it forwards to.
class CountingFiles : public ForwardingFiles {
 public:
  CountingFiles(pf::Files& inner, bool concurrent) : ForwardingFiles(inner), concurrent_(concurrent) {}
  pf::Status find(std::string_view pattern, std::vector<pf::FindEntry>& entries) override {
    ++finds;
    return ForwardingFiles::find(pattern, entries);
  }
  bool findsConcurrently() const override { return concurrent_; }
  std::atomic<int> finds{0};

 private:
  bool concurrent_;
};

class CountingPlatform : public ForwardingPlatform {
 public:
  CountingPlatform(pf::Platform& inner, bool concurrent) : ForwardingPlatform(inner), files_(inner.files(), concurrent) {}
  pf::Files& files() override { return files_; }
  CountingFiles files_;
};

class ListingPrefetchTest : public ::testing::Test {
 protected:
  ListingPrefetchTest() {
    for (int folder = 0; folder < 6; ++folder) {
      for (int file = 0; file < 5; ++file) {
        writeHostFile(machine.hostC("Tree/f" + std::to_string(folder) + "/deep/x" + std::to_string(file) + ".tmp"),
                      std::string(static_cast<std::size_t>(10 + folder * 7 + file), 'x'));
      }
      writeHostFile(machine.hostC("Tree/f" + std::to_string(folder) + "/top.txt"), "top");
    }
  }
  TestMachine machine;
};

TEST_F(ListingPrefetchTest, ATakenListingIsTheListingAndAnUnstartedOneIsLeftToTheCaller) {
  pf::Files& files = machine.platform().files();
  pf::ListingPrefetch ahead(files);
  std::vector<std::pair<std::string, std::string>> asked;
  for (int folder = 0; folder < 6; ++folder) {
    const std::string pattern = "C:\\Tree\\f" + std::to_string(folder) + "\\deep\\*";
    asked.emplace_back(pattern, "key" + std::to_string(folder));
  }
  asked.emplace_back("C:\\Tree\\missing\\*", "missing");
  ahead.request(asked);
  for (int folder = 0; folder < 6; ++folder) {
    std::vector<pf::FindEntry> own;
    ASSERT_EQ(files.find(asked[static_cast<std::size_t>(folder)].first, own), pf::status::Success);
    pf::Status status = pf::status::Success;
    std::vector<pf::FindEntry> taken;
    // A listing not begun yet is dropped and the caller lists itself; one begun is waited for.
    if (!ahead.take("key" + std::to_string(folder), status, taken)) continue;
    EXPECT_EQ(status, pf::status::Success);
    EXPECT_EQ(namesOf(taken), namesOf(own)) << folder;
    // Taken once: a second take finds nothing.
    EXPECT_FALSE(ahead.take("key" + std::to_string(folder), status, taken));
  }
  pf::Status status = pf::status::Success;
  std::vector<pf::FindEntry> none;
  if (ahead.take("missing", status, none)) {
    EXPECT_EQ(status, pf::status::PathNotFound);
  }
  EXPECT_FALSE(ahead.take("never asked", status, none));
  // The rest asked for and never taken goes with the read-ahead, which does not hang.
  ahead.request({{"C:\\Tree\\f0\\*", "late"}, {"C:\\Tree\\f1\\*", "later"}});
}

// The same walk over a Files that reads ahead and one that does not: the same records, and
// the read-ahead reads no folder twice.
TEST_F(ListingPrefetchTest, APreviewThatReadsAheadSeesTheSameTree) {
  std::vector<std::vector<std::string>> seen;
  std::vector<int> finds;
  for (const bool concurrent : {false, true}) {
    CountingPlatform counting(machine.platform(), concurrent);
    pf::RecordedPlatform preview(counting, pf::RecordMode::Preview);
    pf::Files& files = preview.files();
    std::vector<std::string> walk;
    std::function<void(const std::string&)> shredTree = [&](const std::string& folder) {
      std::vector<pf::FindEntry> entries;
      if (files.find(folder + "\\*", entries) != pf::status::Success) return;
      for (const pf::FindEntry& e : entries) {
        if (e.name == "." || e.name == "..") continue;
        const std::string path = folder + "\\" + e.name;
        walk.push_back(path + ":" + std::to_string(e.size));
        if (e.attributes & pf::attr::Directory) shredTree(path);
        else EXPECT_EQ(files.deleteFile(path), pf::status::Success) << path;
      }
      EXPECT_EQ(files.removeDirectory(folder), pf::status::Success) << folder;
    };
    shredTree("C:\\Tree");
    for (const pf::CleanRecord& r : preview.recorder().records()) walk.push_back(r.path + " " + std::to_string(r.bytes));
    seen.push_back(walk);
    finds.push_back(counting.files_.finds);
  }
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(finds[0], finds[1]);
  EXPECT_TRUE(hostFileExists(machine.hostC("Tree/f5/deep/x4.tmp")));
}

}  // namespace
}  // namespace pgv::test
