// PluginsFile: reading and writing the encrypted plug-ins file.

#include "engine/plugins/PluginsFile.h"

#include "engine/api/EngineError.h"
#include "engine/plugins/Blowfish.h"
#include "engine/plugins/WholeFile.h"
#include "engine/services/FileHelpers.h"
#include "platform/Platform.h"

namespace pgv::engine {
namespace {

// The plugins folder sits directly under the program folder, and both path() and write() build on
// it, so the file and the folder made for it agree.
std::string pluginsFolder() { return platform::current().system().programFolder() + "\\plugins"; }

}  // namespace

std::string PluginsFile::path() { return pluginsFolder() + "\\plugins.dll"; }

// plain is cleared first, so a Missing or Damaged result leaves it empty.
PluginsFileState PluginsFile::read(std::vector<std::uint8_t>& plain) {
  plain.clear();
  platform::Files& files = platform::current().files();
  const std::string file = path();
  // No file at all is Missing; one that exists but cannot be read is Damaged.
  if (!wholeFileExists(files, file)) return PluginsFileState::Missing;
  std::string encrypted;
  if (readWholeFile(files, file, encrypted) != platform::status::Success) return PluginsFileState::Damaged;
  Blowfish cipher;
  auto opened = cipher.openContainer(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(encrypted.data()), encrypted.size()), kKey);
  // openContainer yields nothing for data that is not a container under kKey, and that is reported
  // as Damaged, not as an empty plug-in list.
  if (!opened) return PluginsFileState::Damaged;
  plain = std::move(*opened);
  return PluginsFileState::Readable;
}

bool PluginsFile::write(const std::vector<std::uint8_t>& plain) {
  platform::Files& files = platform::current().files();
  // The first plug-in of a machine creates the folder; nothing is lost for want of it.
  const platform::Status made = files.createDirectory(pluginsFolder());
  // AlreadyExists is accepted, so every write after the first finds the folder in place.
  if (made != platform::status::Success && made != platform::status::AlreadyExists) return false;
  // The cipher works on this copy, which is what gets written; plain is const and stays as given.
  std::vector<std::uint8_t> container = plain;
  try {
    Blowfish cipher;
    cipher.EncryptByte(container, kKey);
  } catch (const EngineError&) {
    // Encryption fails before anything touches the disk, so the old file stays unchanged.
    return false;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(container.data()), container.size());
  return writeFileAtomically(files, path(), bytes) == platform::status::Success;
}

}  // namespace pgv::engine
