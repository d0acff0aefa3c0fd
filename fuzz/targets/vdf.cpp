// Steam's KeyValues files (libraryfolders.vdf, appmanifest_<id>.acf): the hand-written
// reader, and the walk the prefix search makes over what it read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/FuzzMachine.h"
#include "platform/portable/ValveKeyValues.h"

namespace {

std::size_t walk(const std::vector<pgv::platform::KeyValues>& entries) {
  std::size_t count = 0;
  for (const auto& entry : entries) {
    (void)entry.text("path");
    (void)entry.find("apps");
    count += 1 + walk(entry.children);
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto entries = pgv::platform::parseKeyValues(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!entries) {
    if (error.empty()) pgv::fuzz::fail("a text refused without a reason");
    return 0;
  }
  if (walk(*entries) > size) pgv::fuzz::fail("more entries than bytes");
  return 0;
}
