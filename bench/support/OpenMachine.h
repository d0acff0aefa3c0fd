#pragma once
// How every benchmark opens its machine folder: the platform over it, made the current
// one; on failure the reason on stderr and nullptr.

#include <memory>
#include <string>

#include "platform/Platform.h"

namespace pgv::bench {

std::unique_ptr<platform::Platform> openMachine(const std::string& folder);

// A machine folder laid out from nothing (drive C:, hives); false with the reason on stderr.
bool createMachine(const std::string& folder);

}  // namespace pgv::bench
