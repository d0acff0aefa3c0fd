#pragma once
// PluginsFile: the encrypted plug-ins file <program folder>\plugins\plugins.dll, read
// strictly (a file that is not a container under the key is told apart from a good one)
// and written whole (the plugins folder is created when missing; the old file stays
// until the new one is complete).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/Plugins.h"

namespace pgv::engine {

class PluginsFile {
 public:
  static constexpr const char* kKey = "QUILTMAP";

  // The file's Windows path.
  static std::string path();

  // The plaintext into plain, and what was found; plain is empty unless Readable.
  static PluginsFileState read(std::vector<std::uint8_t>& plain);
  // Encrypts plain over the file. False when it could not be written (the old file is
  // then unchanged).
  static bool write(const std::vector<std::uint8_t>& plain);
};

}  // namespace pgv::engine
