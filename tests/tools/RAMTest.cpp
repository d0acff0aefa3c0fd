// The RAM class: the figures it reports and the bounds of freeing memory.

#include "engine/tools/RAM.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/tools/MemoryBudget.h"
#include "engine/tools/SteppedBlock.h"
#include "tests/support/TestMachine.h"

namespace pgv::engine {
namespace {

constexpr std::uint64_t MB = std::uint64_t{1} << 20;
constexpr std::uint64_t GB = std::uint64_t{1} << 30;

std::uint32_t reported(const Variant& value) {
  EXPECT_EQ(value.kind(), Variant::Kind::Long);
  return static_cast<std::uint32_t>(value.toLong());
}

std::uint32_t asGlobalMemoryStatus(std::uint64_t figure) {
  return figure > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(figure);
}

TEST(RAM, GettersReportTheFiguresOfThisMomentAs32BitValues) {
  test::TestMachine machine;
  RAM ram;
  const MemoryFigures figures = ram.Figures();
  ASSERT_GT(figures.totalPhys, 0u);
  EXPECT_LE(figures.memoryLoad, 100u);
  EXPECT_LE(figures.availPhys, figures.totalPhys);
  EXPECT_LE(figures.availVirtual, figures.totalVirtual);

  const std::uint32_t load = reported(ram.GetMemoryLoad());
  EXPECT_LE(load, 100u);
  // Totals do not move between two readings; a figure of 4 GB or more reads as 4 GB - 1.
  EXPECT_EQ(reported(ram.GetTotalPhysical()), asGlobalMemoryStatus(figures.totalPhys));
  EXPECT_EQ(reported(ram.GetTotalVirtual()), asGlobalMemoryStatus(figures.totalVirtual));
  EXPECT_LE(reported(ram.GetFreePhysical()), asGlobalMemoryStatus(figures.totalPhys));
  EXPECT_LE(reported(ram.GetFreeVirtual()), asGlobalMemoryStatus(figures.totalVirtual));
}

TEST(RAM, FreeUpMemoryHoldsTheBlockOnlyWhileItRunsAndYieldsAroundIt) {
  test::TestMachine machine;
  RAM ram;
  int yields = 0;
  ram.setYieldHook([&] { ++yields; });
  // Nothing to hold: no yields either.
  EXPECT_EQ(ram.FreeUpMemory(0), 0);
  EXPECT_EQ(ram.FreeUpMemory(-5), 0);
  EXPECT_EQ(yields, 0);

  // 12 MB of characters is 24 MB: two steps.
  const std::int32_t characters = 12 * MB;
  if (freeableBytes(ram.Figures(), GB) < 256 * MB) GTEST_SKIP() << "too little memory available on this host";
  EXPECT_EQ(ram.FreeUpMemory(characters), characters);
  EXPECT_EQ(yields, 5 + 2 + 5);

  std::vector<std::uint64_t> steps;
  EXPECT_EQ(ram.FreeMemory(40 * MB, [&](std::uint64_t held, std::uint64_t goal) {
    EXPECT_EQ(goal, 40 * MB);
    steps.push_back(held);
  }), 40 * MB);
  EXPECT_EQ(steps, (std::vector<std::uint64_t>{16 * MB, 32 * MB, 40 * MB}));
}

TEST(MemoryBudget, ARequestIsBoundedByWhatIsAvailableLessAMargin) {
  struct Case {
    const char* what;
    MemoryFigures figures;
    std::uint64_t requested;
    std::uint64_t expected;
  };
  const std::uint64_t wide = std::uint64_t{1} << 47;
  const Case cases[] = {
      {"a small request is held whole", {50, 8 * GB, 4 * GB, wide, wide}, 100 * MB, 100 * MB},
      // 5 % of 8 GB stays: 4 GB - 409.6 MB.
      {"physical memory less 5 %", {50, 8 * GB, 4 * GB, wide, wide}, 8 * GB, 4 * GB - 8 * GB / 20},
      // 5 % of 512 MB is less than 64 MB.
      {"at least 64 MB stay", {50, 512 * MB, 300 * MB, wide, wide}, GB, 236 * MB},
      {"nothing when less than the margin is free", {99, 512 * MB, 40 * MB, wide, wide}, GB, 0},
      {"the address space less 128 MB", {10, 8 * GB, 7 * GB, 2 * GB, 700 * MB}, 8 * GB, 572 * MB},
      {"no address space to spare", {10, 8 * GB, 7 * GB, 2 * GB, 100 * MB}, 8 * GB, 0},
      {"a platform that cannot tell", {}, GB, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(freeableBytes(c.figures, c.requested), c.expected);
  }
}

// An allocator that gives three steps and then fails, and counts what comes back.
int allocations = 0;
int releases = 0;
void* threeSteps(std::size_t bytes) { return ++allocations > 3 ? nullptr : std::malloc(bytes); }
void countedFree(void* memory) {
  ++releases;
  std::free(memory);
}

TEST(SteppedBlock, StopsAtTheFirstStepThatCannotBeHadAndGivesEverythingBack) {
  allocations = releases = 0;
  {
    SteppedBlock block(&threeSteps, &countedFree);
    int grown = 0;
    while (block.grow(MB)) ++grown;
    EXPECT_EQ(grown, 3);
    EXPECT_EQ(block.held(), 3 * MB);
    EXPECT_FALSE(block.grow(MB));  // the failed step added nothing
    EXPECT_EQ(block.held(), 3 * MB);
    block.release();
    EXPECT_EQ(releases, 3);
    EXPECT_EQ(block.held(), 0u);
  }
  EXPECT_EQ(releases, 3);  // released once only

  allocations = releases = 0;
  {
    SteppedBlock block(&threeSteps, &countedFree);
    EXPECT_TRUE(block.grow(MB));
    EXPECT_TRUE(block.grow(MB));
  }
  EXPECT_EQ(releases, 2);  // what is held goes with the block
}

}  // namespace
}  // namespace pgv::engine
