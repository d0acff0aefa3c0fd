// PE images (32- and 64-bit) with their resource tree, and the type libraries (MSFT and
// SLTG) inside them or on their own: the reader the DLL cleaner uses to find a file's
// LIBID, from memory and through the portable type-library reader from a file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/support/FuzzMachine.h"
#include "platform/common/TypeLibImage.h"

namespace pf = pgv::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pf::MemoryBytes bytes(std::span<const std::uint8_t>(data, size));
  const auto guid = pf::readTypeLibGuid(bytes);
  if (guid && pf::guidRegistryForm(*guid).size() != 38) pgv::fuzz::fail("a LIBID of the wrong form");
  (void)pf::readLibraryImageGuid(bytes, 0, size);
  (void)pf::readLibraryImageGuid(bytes, size / 2, size);  // a length past the end

  constexpr const char* kFile = "C:\\WINDOWS\\system32\\fuzz.dll";
  pgv::fuzz::FuzzMachine& machine = pgv::fuzz::FuzzMachine::instance();
  machine.writeFile(kFile, std::string_view(reinterpret_cast<const char*>(data), size));
  pf::TypeLibInfo info;
  const pf::Status opened = machine.platform().typeLibReader().open(kFile, info);
  if ((opened == pf::status::Success) != guid.has_value()) pgv::fuzz::fail("the file reader and the memory reader disagree");
  return 0;
}
