// The bound of a free-memory request.

#include "engine/tools/MemoryBudget.h"

#include <algorithm>

namespace pgv::engine {
namespace {

// Subtracts without wrapping: a value at or below the margin gives 0, not a huge unsigned number.
std::uint64_t above(std::uint64_t value, std::uint64_t margin) { return value > margin ? value - margin : 0; }

}  // namespace

std::uint64_t physicalMargin(const MemoryFigures& figures) {
  // 8192 MB total gives 8192 / 20 ≈ 410 MB. Below 1280 MB total the 64 MB floor wins.
  return std::max<std::uint64_t>(std::uint64_t{64} << 20, figures.totalPhys / 20);
}

std::uint64_t freeableBytes(const MemoryFigures& figures, std::uint64_t requested) {
  const std::uint64_t physical = above(figures.availPhys, physicalMargin(figures));
  const std::uint64_t addressSpace = above(figures.availVirtual, kAddressSpaceMargin);
  // The result is the smallest of the request and the two limits.
  return std::min({requested, physical, addressSpace});
}

}  // namespace pgv::engine
