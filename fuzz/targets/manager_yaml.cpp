// The game managers' YAML records: a Lutris game, Bottles' data.yml and a bottle's
// bottle.yml, each read from the same text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/FuzzMachine.h"
#include "platform/portable/ManagerYaml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (!pgv::platform::readLutrisGame(text, error) && error.empty()) pgv::fuzz::fail("a game refused without a reason");
  error.clear();
  if (!pgv::platform::readBottlesCustomPath(text, error) && error.empty()) pgv::fuzz::fail("data.yml refused without a reason");
  error.clear();
  if (!pgv::platform::readBottleName(text, error) && error.empty()) pgv::fuzz::fail("bottle.yml refused without a reason");
  return 0;
}
