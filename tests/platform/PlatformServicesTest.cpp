// The platform services that the cleaners build on, as the portable backend offers them
// today: real memory figures, and a clear NotSupported where a later cleaner brings the
// machine folder's version.

#include <gtest/gtest.h>

#include "platform/MemoryStatus.h"
#include "platform/ProgramStart.h"
#include "platform/UrlCache.h"
#include "platform/UrlHistory.h"
#include "tests/support/FakePlatform.h"

namespace pgv::platform {
namespace {

TEST(PlatformServicesTest, MemoryFiguresAreConsistent) {
  test::FakePlatform platform;
  MemoryStatus memory;
  ASSERT_EQ(queryMemoryStatus(platform, memory), status::Success);
  EXPECT_GT(memory.totalPhys, 0u);
  EXPECT_LE(memory.availPhys, memory.totalPhys);
  EXPECT_LE(memory.memoryLoad, 100u);
  EXPECT_GE(memory.totalPageFile, memory.totalPhys);
  EXPECT_LE(memory.availPageFile, memory.totalPageFile);
  EXPECT_GT(memory.totalVirtual, 0u);
  EXPECT_LT(memory.availVirtual, memory.totalVirtual);  // this process uses some of it
}

TEST(PlatformServicesTest, AMachineWithoutBrowserFoldersHasAnEmptyCacheAndHistory) {
  test::FakePlatform platform;
  std::unique_ptr<UrlCacheEnumeration> find;
  UrlCacheEntry entry;
  EXPECT_EQ(openUrlCache(platform)->findFirst(find, entry), status::NoMoreItems);
  EXPECT_EQ(openUrlCache(platform)->deleteEntry("http://a/"), status::FileNotFound);
  std::vector<UrlHistoryEntry> urls{UrlHistoryEntry{"stale"}};
  EXPECT_EQ(openUrlHistory(platform)->enumerate("", 0, urls), status::Success);
  EXPECT_TRUE(urls.empty());
  EXPECT_EQ(openUrlHistory(platform)->clear(), status::Success);
}

TEST(PlatformServicesTest, ServicesOfLaterCleanersSayTheyAreNotSupportedYet) {
  test::FakePlatform platform;
  // The URL cache and history are tested above; the recycle bins and the clipboard are
  // the machine's own now (RecycleBinsTest, ClipboardTest); a program start has nowhere
  // to go while no shell is installed.
  EXPECT_EQ(openProgramStart(platform)->start("C:\\x.exe", 1), status::NotSupported);
  EXPECT_EQ(openProgramStart(platform)->start("", 1), status::InvalidParameter);
}

}  // namespace
}  // namespace pgv::platform
