// Demo traces of the DLL cleaner: a small component whose type library is registered
// for its installed copy, a stray copy of it in an old setup folder (the one orphan the
// scan finds), and a DLL without a type library beside it, which the scan passes over.

#include <string>
#include <vector>

#include "engine/services/cRegistry.h"
#include "platform/common/TypeLibImageWriter.h"
#include "shell/DemoTraces.h"

namespace pgv::shell {
namespace {

void writeBytes(platform::Files& files, const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::unique_ptr<platform::FileHandle> file;
  if (files.open(path, platform::OpenMode::CreateAlways, file) != platform::status::Success) return;
  std::uint32_t written = 0;
  (void)file->write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), written);
}

void setClassesString(const std::string& key, const std::string& value) {
  engine::cRegistry reg;
  reg.setValueEx(engine::HKEY_CLASSES_ROOT, key, "", engine::REG_SZ, Variant(), Variant(value));
}

}  // namespace

void seedDllCleanerTraces(platform::Platform& platform) {
  const platform::GuidBytes libid =
      platform::makeGuid(0x6A1B2C3D, 0x5E6F, 0x4A70, {0x8B, 0x9C, 0x0D, 0x1E, 0x2F, 0x3A, 0x4B, 0x5C});
  const auto dll = platform::peImageWithTypeLib(platform::msftLibraryImage(libid, 1, 0), platform::PeKind::Pe32);
  const std::string installed = "C:\\Program Files\\Common Files\\DemoSoft\\democtl.dll";
  platform::Files& files = platform.files();
  for (const char* folder : {"C:\\Program Files\\Common Files", "C:\\Program Files\\Common Files\\DemoSoft",
                             "C:\\Old Setup"}) {
    [[maybe_unused]] const platform::Status ignored = files.createDirectory(folder);
  }
  writeBytes(files, installed, dll);
  writeBytes(files, "C:\\Old Setup\\democtl.dll", dll);
  writeBytes(files, "C:\\Old Setup\\helper.dll", std::vector<std::uint8_t>{'M', 'Z', 0, 0});

  const std::string key = "TypeLib\\" + platform::guidRegistryForm(libid) + "\\1.0";
  setClassesString(key, "DemoSoft Controls 1.0");
  setClassesString(key + "\\0\\win32", installed);
  setClassesString(key + "\\FLAGS", "0");
}

}  // namespace pgv::shell
