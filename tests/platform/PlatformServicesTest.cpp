// The platform services that the cleaners build on, as the portable backend offers them
// today: real memory figures, and a clear NotSupported where a later cleaner brings the
// machine folder's version.

#include <gtest/gtest.h>

#include "platform/Clipboard.h"
#include "platform/MemoryStatus.h"
#include "platform/ProgramStart.h"
#include "platform/RecycleBins.h"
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

TEST(PlatformServicesTest, ServicesOfLaterCleanersSayTheyAreNotSupportedYet) {
  test::FakePlatform platform;
  std::vector<UrlCacheEntry> entries{{"stale", ""}};
  EXPECT_EQ(openUrlCache(platform)->entries(entries), status::NotSupported);
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(openUrlCache(platform)->deleteEntry("http://a/"), status::NotSupported);
  std::vector<std::string> urls{"stale"};
  EXPECT_EQ(openUrlHistory(platform)->urls(urls), status::NotSupported);
  EXPECT_TRUE(urls.empty());
  EXPECT_EQ(openUrlHistory(platform)->clear(), status::NotSupported);
  EXPECT_EQ(openRecycleBins(platform)->emptyAll(), status::NotSupported);
  EXPECT_EQ(openClipboard(platform)->empty(), status::NotSupported);
  EXPECT_EQ(openProgramStart(platform)->start("C:\\x.exe", 1), status::NotSupported);
  EXPECT_EQ(openProgramStart(platform)->start("", 1), status::InvalidParameter);
}

}  // namespace
}  // namespace pgv::platform
