// restore.ini of the DLL backups (section "Restore": backup file name = the DLL's home
// path), read and written through the platform's private-profile functions as the DLL
// cleaner does: the list of backups, one record looked up, one record written over the
// file found and read back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/FuzzMachine.h"

namespace {

constexpr const char* kSection = "Restore";

std::string backupFile(pgv::platform::Platform& platform) {
  return platform.system().programFolder() + "\\BackUp_dll\\restore.ini";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pgv::fuzz::FuzzMachine& machine = pgv::fuzz::FuzzMachine::instance();
  pgv::platform::Platform& platform = machine.platform();
  const std::string file = backupFile(platform);
  machine.writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
  pgv::platform::Profile& profile = platform.profile();

  char names[4096] = {};
  (void)profile.getString(kSection, nullptr, "", names, sizeof names, file);
  char home[4096] = {};
  (void)profile.getString(kSection, names, "", home, sizeof home, file);  // the first name
  char section[4096] = {};
  (void)profile.getSection(kSection, section, sizeof section, file);
  char sections[4096] = {};
  (void)profile.getSectionNames(sections, sizeof sections, file);

  // A backup's record written into whatever the file holds must read back as written.
  const std::string path = "C:\\WINDOWS\\system32\\fuzz.dll";
  if (!profile.writeString(kSection, "fuzz.dll", path.c_str(), file)) pgv::fuzz::fail("the record could not be written");
  char back[4096] = {};
  (void)profile.getString(kSection, "fuzz.dll", "", back, sizeof back, file);
  if (path != back) pgv::fuzz::fail(std::string("the record reads back as ") + back);
  return 0;
}
