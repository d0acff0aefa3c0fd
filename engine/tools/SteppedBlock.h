#pragma once
// A block of memory taken in steps, each written through so that it really occupies
// physical memory; a step that cannot be had leaves the block as it is. Everything is
// released when the block goes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pgv::engine {

class SteppedBlock {
 public:
  // How a step is had and given back; the standard ones unless a test says otherwise.
  using Allocate = void* (*)(std::size_t bytes);
  using Release = void (*)(void* memory);

  SteppedBlock();
  SteppedBlock(Allocate allocate, Release release);
  ~SteppedBlock();
  SteppedBlock(const SteppedBlock&) = delete;
  SteppedBlock& operator=(const SteppedBlock&) = delete;

  // Adds a step of `bytes` bytes, written through. False (and nothing added) when the
  // memory cannot be had.
  bool grow(std::size_t bytes);
  std::uint64_t held() const { return held_; }
  // Gives every step back at once.
  void release();

 private:
  Allocate allocate_;
  Release release_;
  std::vector<void*> steps_;
  std::uint64_t held_ = 0;
};

}  // namespace pgv::engine
