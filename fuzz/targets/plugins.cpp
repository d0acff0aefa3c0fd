// The plug-ins file: the encrypted container (its decryption and checks) and the INI text
// inside it, read by the engine's Plugins class from the machine's program folder. The
// first byte of the input chooses: even, the rest is the file as it lies on the disk;
// odd, the rest is the INI text, which the plug-ins file's own writer encrypts first.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/plugins/Plugins.h"
#include "engine/plugins/PluginsFile.h"
#include "engine/services/FileHelpers.h"
#include "fuzz/support/FuzzMachine.h"

namespace platform = pgv::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  pgv::fuzz::FuzzMachine& machine = pgv::fuzz::FuzzMachine::instance();
  // The program's folder, as an installation has it (the plug-ins folder is made inside).
  platform::Files& files = machine.platform().files();
  if (pgv::engine::createFolderTree(files, machine.platform().system().programFolder()) != platform::status::Success) {
    pgv::fuzz::fail("cannot make the program folder");
  }
  const bool plainText = (data[0] & 1) != 0;
  if (plainText) {
    if (!pgv::engine::PluginsFile::write(std::vector<std::uint8_t>(data + 1, data + size))) {
      pgv::fuzz::fail("the plug-ins file could not be written");
    }
  } else {
    machine.writeFile(pgv::engine::PluginsFile::path(),
                      std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  }
  pgv::engine::Plugins plugins;
  const auto list = plugins.Load_Extra_plugins();
  if (plainText && plugins.FileState() != pgv::PluginsFileState::Readable) {
    pgv::fuzz::fail("a plug-ins file the program wrote does not read back");
  }
  if (plugins.FileState() != pgv::PluginsFileState::Readable && !list.empty()) {
    pgv::fuzz::fail("plug-ins from a file that could not be read");
  }
  return 0;
}
