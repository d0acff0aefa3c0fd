// Win32 backend only: random bytes from RtlGenRandom (advapi32's SystemFunction036),
// which every Windows since XP offers.

#include "platform/Random.h"

#include <windows.h>
// After windows.h: RtlGenRandom, the name ntsecapi.h gives SystemFunction036.
#include <ntsecapi.h>

#include <algorithm>

namespace pgv::platform {

Status randomBytes(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(out.size() - filled, 1u << 20));
    if (!RtlGenRandom(out.data() + filled, piece)) return static_cast<Status>(GetLastError());
    filled += piece;
  }
  return status::Success;
}

}  // namespace pgv::platform
