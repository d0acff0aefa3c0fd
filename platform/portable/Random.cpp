// The portable backend's random source: the kernel's getrandom.
// This file may contain only generic POSIX (Linux) code.

#include "platform/Random.h"

#include <sys/random.h>

#include <cerrno>

namespace pgv::platform {

Status randomBytes(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    const ssize_t got = ::getrandom(out.data() + filled, out.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return status::NotSupported;
    }
    filled += static_cast<std::size_t>(got);
  }
  return status::Success;
}

}  // namespace pgv::platform
