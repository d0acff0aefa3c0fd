#pragma once
// The RAM class: the memory figures and freeing physical memory.

#include "engine/api/RAM.h"
#include "platform/MemoryStatus.h"

namespace pgv::engine {

class RAM : public pgv::RAM {
 public:
  // The size of one step of a free-memory block.
  static constexpr std::uint64_t kStep = std::uint64_t{16} << 20;

  Variant GetFreePhysical() override;
  Variant GetTotalPhysical() override;
  Variant GetMemoryLoad() override;
  Variant GetFreeVirtual() override;
  Variant GetTotalVirtual() override;
  std::int32_t FreeUpMemory(std::int32_t dwBytes) override;

  MemoryFigures Figures() override;
  std::uint64_t FreeMemory(std::uint64_t bytes,
                           const std::function<void(std::uint64_t held, std::uint64_t goal)>& progress) override;
  void setYieldHook(std::function<void()> hook) override { yield_ = std::move(hook); }

 private:
  // Fills the status record afresh; all 0 when the platform cannot tell.
  const platform::MemoryStatus& refresh();
  void yieldTimes(int times);

  platform::MemoryStatus status_;
  std::function<void()> yield_;
};

}  // namespace pgv::engine
