#pragma once
// Random bytes from the operating system's cryptographic source: getrandom on Linux,
// RtlGenRandom (advapi32) on Windows. Never a generator seeded from the clock.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/Status.h"

namespace pgv::platform {

// Fills out with random bytes. Success, or the failure of the source (out then holds
// nothing usable); an empty span always succeeds.
[[nodiscard]] Status randomBytes(std::span<std::uint8_t> out);

}  // namespace pgv::platform
