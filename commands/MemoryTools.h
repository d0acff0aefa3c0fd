#pragma once
// The main window's memory tools: the memory load shown on the skin at every Timer1 tick
// (twice a second, whatever page shows), and the free-memory command of the memory
// slider.
//
// Skin variables: "_root.RamValue" the load in percent ("57") and "_root.percentageMC"
// "1", at every tick. While memory is being freed "_root.RamFreeing" is "1" and
// "_root.RamFreeProgress" the percentage done; before it starts "_root.RamFreeBefore" is
// the available physical memory in MB, and when it ends "_root.RamFreeAfter" the same
// figure after the release, "_root.RamFreed" the MB that were held, "_root.RamFreeing" "0".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/api/RAM.h"
#include "shell/Dispatcher.h"

namespace pgv::shell {

class Program;

class MemoryTools {
 public:
  explicit MemoryTools(Program& program);
  ~MemoryTools();
  MemoryTools(const MemoryTools&) = delete;
  MemoryTools& operator=(const MemoryTools&) = delete;

  // Timer1: the memory load to the skin. Allocates nothing of its own.
  void showMemoryLoad();
  // IDC_FS_SCROLL: frees the share of physical memory the argument gives in percent (at
  // most 90; the table shows the busy pointer). The block never exceeds what is
  // available now less a margin. A request while one runs, or an argument that is not a
  // number of 0 or more, does nothing.
  Flow FreeMemory(const std::string& percent);

  // The bytes a slider value asks to free: that share (at most 90 %) of totalPhys,
  // rounded half to even; nullopt for an argument that is not a number of 0 or more.
  static std::optional<std::uint64_t> requestedBytes(const std::string& percent, std::uint64_t totalPhys);

 private:
  Program& program_;
  // The display's RAM object lives as long as the window, so that a tick allocates
  // nothing; it holds nothing but the figures it reads afresh at every call.
  std::unique_ptr<pgv::RAM> display_;
  bool freeing_ = false;
};

}  // namespace pgv::shell
