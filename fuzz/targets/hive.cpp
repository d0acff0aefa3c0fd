// Wine's registry files (system.reg, user.reg, userdef.reg): the text reader, from memory
// and from a file. What the hive writes of a text it read must read back to the same text.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/support/FuzzMachine.h"
#include "platform/portable/RegistryHive.h"

using pgv::platform::HiveParseError;
using pgv::platform::RegistryHive;

namespace {

constexpr std::uint64_t kNow = 0x1dd89630d668216;

void checkRoundTrip(const RegistryHive& hive) {
  const std::string written = hive.toText();
  RegistryHive again("REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000", u"S-1-5-21-0-0-0-1000");
  HiveParseError error;
  if (!again.parseText(written, kNow, error)) {
    pgv::fuzz::fail("a written hive does not read back: line " + std::to_string(error.line) + ": " + error.message);
  }
  if (again.toText() != written) pgv::fuzz::fail("a written hive reads back different");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  {
    RegistryHive hive("REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000", u"S-1-5-21-0-0-0-1000");
    HiveParseError error;
    if (hive.parseText(text, kNow, error)) checkRoundTrip(hive);
  }
  // The same text as a file: the file reader has its own buffering of lines.
  const std::string path = pgv::fuzz::FuzzMachine::instance().folder() + "/user.reg";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  RegistryHive fromFile("REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000", u"S-1-5-21-0-0-0-1000");
  bool missing = false;
  std::string error;
  if (RegistryHive::loadFile(path, fromFile, kNow, missing, error)) checkRoundTrip(fromFile);
  return 0;
}
