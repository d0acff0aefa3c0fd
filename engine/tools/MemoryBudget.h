#pragma once
// How much memory may be held to free physical memory: never more than is available at
// this moment less a safety margin, so that holding it makes nothing swap, and never more
// than the process's free address space less a margin, so that the program keeps room to
// go on working.

#include <cstdint>

#include "engine/api/RAM.h"

namespace pgv::engine {

// What stays untouched of the available physical memory: 5 % of the total, at least 64 MB.
std::uint64_t physicalMargin(const MemoryFigures& figures);
// What stays free of the process's address space.
inline constexpr std::uint64_t kAddressSpaceMargin = std::uint64_t{128} << 20;

// The bytes of a request of `requested` bytes that may be held now.
std::uint64_t freeableBytes(const MemoryFigures& figures, std::uint64_t requested);

}  // namespace pgv::engine
