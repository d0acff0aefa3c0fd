// The memory display and the free-memory command, end to end.

#include "commands/MemoryTools.h"

#include <unistd.h>

#include "tests/shell/ShellFixture.h"

namespace pgv::test {
namespace {

// The sanitizer build reserves terabytes of address space for its shadow memory when a
// process starts, so no address-space limit leaves such a program room to start at all.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif

bool isWholeNumber(const std::optional<std::string>& text) {
  return text && !text->empty() && text->find_first_not_of("0123456789") == std::string::npos;
}

int number(const std::optional<std::string>& text) { return isWholeNumber(text) ? std::stoi(*text) : -1; }

TEST(FreeMemoryRequest, TheSliderShareOfPhysicalMemoryAtMostNinety) {
  struct Case {
    const char* percent;
    std::uint64_t total;
    std::optional<std::uint64_t> bytes;
  };
  const Case cases[] = {
      {"50", 1000000, 500000},  {"0", 1000000, 0},      {"90", 1000000, 900000},
      {"95", 1000000, 900000},  // frees what 90 frees
      {"90.4", 1000000, 904000},  // rounded it is 90: taken as it is
      {"90.6", 1000000, 900000}, {"12.5", 1000000, 125000}, {" 7 ", 1000000, 70000},
      {"50", 3, 2},  {"50", 1, 0},  // halves go to the even number
      {"-1", 1000, std::nullopt}, {"abc", 1000, std::nullopt}, {"", 1000, std::nullopt},
      {"5%", 1000, std::nullopt}, {"nan", 1000, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    EXPECT_EQ(shell::MemoryTools::requestedBytes(c.percent, c.total), c.bytes);
  }
}

TEST_F(ShellTest, Timer1ShowsTheMemoryLoadAndFreeingReportsBeforeAndAfter) {
  auto session = startAndWait();
  for (int tick = 0; tick < 2; ++tick) {
    session->send(Json{{"tick", "Timer1"}});
    Events ticked = session->untilIdle();
    const auto load = lastSet(ticked, "mainfrm", "_root.RamValue");
    ASSERT_TRUE(isWholeNumber(load)) << load.value_or("(not set)");
    EXPECT_LE(number(load), 100);
    EXPECT_EQ(lastSet(ticked, "mainfrm", "_root.percentageMC"), "1");
  }

  // Nothing asked for: nothing held, and the figures before and after still shown.
  session->command("mainfrm", "IDC_FS_SCROLL", "0");
  Events freed = session->untilIdle();
  EXPECT_EQ(lastSet(freed, "mainfrm", "_root.RamFreed"), "0");
  EXPECT_TRUE(isWholeNumber(lastSet(freed, "mainfrm", "_root.RamFreeBefore")));
  EXPECT_TRUE(isWholeNumber(lastSet(freed, "mainfrm", "_root.RamFreeAfter")));
  EXPECT_EQ(lastSet(freed, "mainfrm", "_root.RamFreeing"), "0");
  const int busy = indexOf(freed, {{"ev", "cursor"}, {"value", "busy"}});
  EXPECT_GE(busy, 0);
  EXPECT_GT(indexOf(freed, {{"ev", "cursor"}, {"value", "arrow"}}, busy), busy);

  // A text that is no share frees nothing and shows nothing.
  session->command("mainfrm", "IDC_FS_SCROLL", "lots");
  EXPECT_EQ(lastSet(session->untilIdle(), "mainfrm", "_root.RamFreeing"), std::nullopt);
}

TEST_F(ShellTest, FreeingMemoryUnderAnAddressSpaceLimitStaysInsideItAndTheProgramGoesOn) {
  if (kSanitizerBuild) GTEST_SKIP() << "a sanitizer build cannot start under an address-space limit";
  if (::access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "prlimit (util-linux) is not installed";
  constexpr int kLimitMb = 512;
  SkinSession session({"/usr/bin/prlimit", "--as=" + std::to_string(kLimitMb << 20), kBinaryDir + "/purgavia",
                       "--skin", "stdio", "--machine", machine(), "--timers", "manual"},
                      {});
  session.untilIdle();
  // 90 % of the host's memory is far more than the process may have: it holds what fits.
  session.command("mainfrm", "IDC_FS_SCROLL", "90");
  Events freed = session.untilIdle(std::chrono::seconds(60));
  EXPECT_EQ(lastSet(freed, "mainfrm", "_root.RamFreeing"), "0");
  EXPECT_EQ(lastSet(freed, "mainfrm", "_root.RamFreeProgress"), "100");
  const int held = number(lastSet(freed, "mainfrm", "_root.RamFreed"));
  EXPECT_GE(held, 0);
  EXPECT_LT(held, kLimitMb);
  EXPECT_TRUE(isWholeNumber(lastSet(freed, "mainfrm", "_root.RamFreeAfter")));

  // Still there, and its display still works.
  session.send(Json{{"tick", "Timer1"}});
  EXPECT_TRUE(isWholeNumber(lastSet(session.untilIdle(), "mainfrm", "_root.RamValue")));
  session.closeInput();
  Events end;
  EXPECT_EQ(session.untilExit(end), 0);
  EXPECT_EQ(session.errors().find("bad_alloc"), std::string::npos) << session.errors();
}

}  // namespace
}  // namespace pgv::test
