// A block of memory taken in steps.

#include "engine/tools/SteppedBlock.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace pgv::engine {

SteppedBlock::SteppedBlock() : SteppedBlock(&std::malloc, &std::free) {}

SteppedBlock::SteppedBlock(Allocate allocate, Release release) : allocate_(allocate), release_(release) {}

SteppedBlock::~SteppedBlock() { release(); }

bool SteppedBlock::grow(std::size_t bytes) {
  if (bytes == 0) return true;
  try {
    steps_.reserve(steps_.size() + 1);  // before the step, so that keeping it cannot fail
  } catch (const std::bad_alloc&) {
    return false;
  }
  void* step = allocate_(bytes);
  if (!step) return false;
  // Written through: an untouched page would hold no physical memory at all.
  std::memset(step, ' ', bytes);
  steps_.push_back(step);
  held_ += bytes;
  return true;
}

void SteppedBlock::release() {
  for (void* step : steps_) release_(step);
  steps_.clear();
  held_ = 0;
}

}  // namespace pgv::engine
