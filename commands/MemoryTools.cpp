// The memory tools of the main window.

#include "commands/MemoryTools.h"

#include <charconv>
#include <cmath>

#include "engine/services/TextHelpers.h"
#include "shell/MainWindow.h"
#include "shell/Program.h"

namespace pgv::shell {
namespace {

constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;

std::string megabytes(std::uint64_t bytes) { return std::to_string(bytes / kMegabyte); }

}  // namespace

MemoryTools::MemoryTools(Program& program) : program_(program), display_(program.engine.create<pgv::RAM>()) {}

MemoryTools::~MemoryTools() = default;

void MemoryTools::showMemoryLoad() {
  // The names are made once: a tick builds no text longer than a short number.
  static const std::string kRamValue = "_root.RamValue";
  static const std::string kPercentage = "_root.percentageMC";
  static const std::string kOne = "1";
  char digits[16];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, display_->GetMemoryLoad().toLong());
  platform::SkinControl& skin = program_.main->skin();
  skin.SetVariable(kRamValue, std::string(digits, error == std::errc() ? end : digits));
  skin.SetVariable(kPercentage, kOne);
}

std::optional<std::uint64_t> MemoryTools::requestedBytes(const std::string& percent, std::uint64_t totalPhys) {
  const std::string text = engine::trimBlanks(percent);
  double share = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), share);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(share) || share < 0) {
    return std::nullopt;
  }
  // Rounded to a whole number, more than 90 is 90; the rest is taken as it is.
  if (std::nearbyint(share) > 90) share = 90;
  return static_cast<std::uint64_t>(std::nearbyint(static_cast<double>(totalPhys) * share / 100));
}

Flow MemoryTools::FreeMemory(const std::string& percent) {
  if (freeing_) return Flow::Continue;
  auto ram = program_.engine.create<pgv::RAM>();
  const MemoryFigures before = ram->Figures();
  const std::optional<std::uint64_t> requested = requestedBytes(percent, before.totalPhys);
  if (!requested) return Flow::Continue;

  freeing_ = true;
  platform::SkinControl& skin = program_.main->skin();
  skin.SetVariable("_root.RamFreeBefore", megabytes(before.availPhys));
  skin.SetVariable("_root.RamFreeProgress", "0");
  skin.SetVariable("_root.RamFreeing", "1");
  // Between the steps the skin stays live: its commands and the timer's ticks are
  // handled there (a second free-memory request is ignored while this one runs).
  ram->setYieldHook([this] { program_.host.pump(); });
  int shown = 0;
  std::uint64_t held = 0;
  try {
    held = ram->FreeMemory(*requested, [&](std::uint64_t done, std::uint64_t goal) {
      const int percentDone = goal ? static_cast<int>(done * 100 / goal) : 100;
      if (percentDone != shown) skin.SetVariable("_root.RamFreeProgress", std::to_string(shown = percentDone));
    });
  } catch (...) {
    freeing_ = false;
    skin.SetVariable("_root.RamFreeing", "0");
    throw;
  }
  freeing_ = false;

  const MemoryFigures after = ram->Figures();
  skin.SetVariable("_root.RamFreeProgress", "100");
  skin.SetVariable("_root.RamFreed", megabytes(held));
  skin.SetVariable("_root.RamFreeAfter", megabytes(after.availPhys));
  skin.SetVariable("_root.RamValue", std::to_string(after.memoryLoad));
  skin.SetVariable("_root.RamFreeing", "0");
  return Flow::Continue;
}

}  // namespace pgv::shell
