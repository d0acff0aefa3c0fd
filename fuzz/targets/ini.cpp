// INI (private-profile) files: the parser and writer of the portable backend, and the
// engine's INI class reading a file through the platform (the buffers it fills).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/services/INI.h"
#include "fuzz/support/FuzzMachine.h"
#include "platform/Codepage.h"
#include "platform/portable/ProfileDocument.h"

namespace pp = pgv::platform::portable;

namespace {

constexpr const char* kFile = "C:\\WINDOWS\\fuzz.ini";

// The first section name and the first key of the list the INI class returned.
std::string firstEntry(const std::string& list) { return list.substr(0, list.find('\0')); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // What the writer makes of a parsed file must parse to the same document.
  const pp::ProfileDocument document = pp::parseProfile(bytes);
  const std::string written = pp::serializeProfile(document);
  if (pp::serializeProfile(pp::parseProfile(written)) != written) pgv::fuzz::fail("a written INI file reads back different");
  for (const auto& section : document.sections) {
    if (!document.findSection(section.name)) pgv::fuzz::fail("a section of the file is not found by its name");
  }

  pgv::fuzz::FuzzMachine& machine = pgv::fuzz::FuzzMachine::instance();
  machine.writeFile(kFile, bytes);
  pgv::engine::INI ini;
  const std::string sections = ini.EnumerateSections(kFile);
  // The buffer's 5000 ANSI characters, ending in NULs (in UTF-8 it may be longer).
  if (pgv::platform::utf8ToAnsi(sections).size() != pgv::engine::INI::kListBuffer || sections.back() != '\0') {
    pgv::fuzz::fail("the section list is not its buffer");
  }
  const std::string section = firstEntry(sections);
  const std::string keys = ini.Enumeratekeys(kFile, section);
  const std::string line = firstEntry(keys);
  const std::string value = ini.GetFromINI(kFile, section, line.substr(0, line.find('=')));
  if (pgv::platform::utf8ToAnsi(value).size() >= pgv::engine::INI::kValueBuffer) pgv::fuzz::fail("a value longer than its buffer");
  return 0;
}
