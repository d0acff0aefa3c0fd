#pragma once
// Small, valid type-library files made from scratch: a minimal MSFT library (a LIBID, a
// version, no type infos) and a resource-only PE image (a DLL without code) that
// carries it as its "TYPELIB" resource named 1. init-machine --demo seeds such DLLs, and
// the tests damage them on purpose. oleaut32's LoadTypeLibEx opens both forms.

#include <cstdint>
#include <vector>

#include "platform/common/TypeLibImage.h"

namespace pgv::platform {

// A GUID from its registry form's numbers: {data1-data2-data3-d4[0]d4[1]-d4[2..7]}.
GuidBytes makeGuid(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3,
                   const std::array<std::uint8_t, 8>& data4);

// A bare MSFT type library with this LIBID and version, for 32-bit Windows.
std::vector<std::uint8_t> msftLibraryImage(const GuidBytes& libid, std::uint16_t major, std::uint16_t minor);

enum class PeKind { Pe32, Pe32Plus };

// A DLL (i386 for Pe32, x86-64 for Pe32Plus) whose only section is its resources, the
// given bytes as resource "TYPELIB", name 1, language neutral.
std::vector<std::uint8_t> peImageWithTypeLib(const std::vector<std::uint8_t>& library, PeKind kind);

}  // namespace pgv::platform
