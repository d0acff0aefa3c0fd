#pragma once
// The RAM class of the engine library: the machine's memory figures, and freeing
// physical memory by holding a block of it for a moment.
//
// The five getters read the figures afresh on every call and return them as
// GlobalMemoryStatus reports them: 32-bit values (a figure of 4 GB or more reads as
// 4 GB - 1) taken bit for bit as a signed 32-bit integer. Figures() gives the same
// reading at full width. Reading the figures allocates nothing.
//
// Freeing memory never asks for more than the memory that is available at that moment,
// less a safety margin (nor more than the process's free address space): the block is
// taken in steps, each written through, and the first step that cannot be had ends it;
// the whole block is released before the call returns.

#include <cstdint>
#include <functional>

#include "engine/api/ClassIds.h"
#include "engine/api/EngineObject.h"
#include "engine/api/Variant.h"

namespace pgv {

// One reading at full width.
struct MemoryFigures {
  std::uint32_t memoryLoad = 0;  // percent in use, 0 to 100
  std::uint64_t totalPhys = 0;
  std::uint64_t availPhys = 0;
  std::uint64_t totalVirtual = 0;
  std::uint64_t availVirtual = 0;
};

class RAM : public EngineObject {
 public:
  static constexpr const ClassId& kClassId = classid::RAM;

  virtual Variant GetFreePhysical() = 0;
  virtual Variant GetTotalPhysical() = 0;
  virtual Variant GetMemoryLoad() = 0;
  virtual Variant GetFreeVirtual() = 0;
  virtual Variant GetTotalVirtual() = 0;
  // Holds a block of dwBytes two-byte characters (2 x dwBytes bytes) for a moment, within
  // the bounds above, letting pending window messages be processed five times before and
  // after. The number of characters that was actually held; 0 for a count of 0 or less.
  virtual std::int32_t FreeUpMemory(std::int32_t dwBytes) = 0;

  // The figures of this moment at full width; all 0 when the platform cannot tell.
  virtual MemoryFigures Figures() = 0;
  // Holds up to bytes bytes within the bounds above and returns how many it held.
  // progress(held, goal) follows every step; goal is the bounded amount aimed at.
  virtual std::uint64_t FreeMemory(std::uint64_t bytes,
                                   const std::function<void(std::uint64_t held, std::uint64_t goal)>& progress) = 0;
  // Called at each yield point to let pending window messages be processed (DoEvents).
  virtual void setYieldHook(std::function<void()> hook) = 0;
};

}  // namespace pgv
