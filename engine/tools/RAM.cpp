// The RAM class.

#include "engine/tools/RAM.h"

#include <algorithm>
#include <limits>

#include "engine/tools/MemoryBudget.h"
#include "engine/tools/SteppedBlock.h"
#include "platform/Platform.h"

namespace pgv::engine {
namespace {

// A figure as GlobalMemoryStatus reports it: 32 bits, 4 GB and more as 4 GB - 1, then
// taken bit for bit as a signed 32-bit integer.
Variant asReported(std::uint64_t value) {
  const auto clamped = static_cast<std::uint32_t>(std::min<std::uint64_t>(value, 0xFFFFFFFFu));
  return Variant(static_cast<std::int32_t>(clamped));
}

}  // namespace

const platform::MemoryStatus& RAM::refresh() {
  if (platform::queryMemoryStatus(platform::current(), status_) != platform::status::Success) {
    status_ = platform::MemoryStatus{};
  }
  return status_;
}

Variant RAM::GetFreePhysical() { return asReported(refresh().availPhys); }
Variant RAM::GetTotalPhysical() { return asReported(refresh().totalPhys); }
Variant RAM::GetMemoryLoad() { return asReported(refresh().memoryLoad); }
Variant RAM::GetFreeVirtual() { return asReported(refresh().availVirtual); }
Variant RAM::GetTotalVirtual() { return asReported(refresh().totalVirtual); }

MemoryFigures RAM::Figures() {
  const platform::MemoryStatus& status = refresh();
  return MemoryFigures{status.memoryLoad, status.totalPhys, status.availPhys, status.totalVirtual,
                       status.availVirtual};
}

void RAM::yieldTimes(int times) {
  if (!yield_) return;
  for (int i = 0; i < times; ++i) yield_();
}

std::int32_t RAM::FreeUpMemory(std::int32_t dwBytes) {
  if (dwBytes <= 0) return 0;
  yieldTimes(5);
  // A character takes two bytes.
  const std::uint64_t held = FreeMemory(std::uint64_t{2} * static_cast<std::uint64_t>(dwBytes), {});
  yieldTimes(5);
  return static_cast<std::int32_t>(held / 2);
}

std::uint64_t RAM::FreeMemory(std::uint64_t bytes,
                              const std::function<void(std::uint64_t held, std::uint64_t goal)>& progress) {
  const std::uint64_t goal = freeableBytes(Figures(), bytes);
  SteppedBlock block;
  while (block.held() < goal) {
    // What is available is read again before every step: other programs may have taken
    // memory meanwhile, and the block must never push anything out to the page file.
    const std::uint64_t room = freeableBytes(Figures(), goal - block.held());
    const std::uint64_t step = std::min({kStep, room, std::uint64_t{std::numeric_limits<std::size_t>::max()}});
    if (step == 0 || !block.grow(static_cast<std::size_t>(step))) break;
    if (progress) progress(block.held(), goal);
    if (yield_) yield_();
  }
  const std::uint64_t held = block.held();
  block.release();
  return held;
}

}  // namespace pgv::engine
