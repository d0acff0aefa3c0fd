/*
 * Opens or lays out a machine folder for the benchmarks; each failure is printed on stderr as the
 * folder and the reason, and the caller gets nullptr or false.
 */
#include "bench/support/OpenMachine.h"

#include <cstdio>

#include "platform/portable/MachineFolder.h"

namespace pgv::bench {

std::unique_ptr<platform::Platform> openMachine(const std::string& folder) {
  platform::PlatformOptions options;
  options.machineFolder = folder;
  std::string error;
  auto opened = platform::openPlatform(options, error);
  if (!opened) {
    std::fprintf(stderr, "%s: %s\n", folder.c_str(), error.c_str());
    return nullptr;
  }
  // Made current before returning, so later calls that use the current platform act on this
  // folder; the benchmarks clear it with setCurrent(nullptr) before the platform goes.
  platform::setCurrent(opened.get());
  return opened;
}

bool createMachine(const std::string& folder) {
  std::string error;
  if (platform::portable::MachineFolder::createLayout(folder, error) == platform::status::Success) return true;
  std::fprintf(stderr, "%s: %s\n", folder.c_str(), error.c_str());
  return false;
}

}  // namespace pgv::bench
