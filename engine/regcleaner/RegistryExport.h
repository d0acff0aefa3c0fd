#pragma once
// The data of a registry backup record: everything a clean deletes, as the text of a
// registry export in the REGEDIT4 form, so that a restore puts back every key and value
// with its type and bytes. The text is the record's REG_SZ data; its first line
// "REGEDIT4" names the form (and its version) and tells it apart from the records of
// older versions, whose data is a single space.
//
//   REGEDIT4
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\old.exe]
//   @="C:\\Program Files\\Old\\old.exe"
//   "Path"=hex(2):43,3a,5c,00
//   "Count"=dword:00000003
//
// One section per key, a key's subkeys after it (sections of empty keys included); in
// a section one line per value: "@" or the quoted name ("\" and quote escaped), "=",
// then the data:
//  - a REG_SZ of text without control characters, ending with its one NUL: quoted;
//  - a REG_DWORD of four bytes: dword: and eight hex digits;
//  - a REG_BINARY: hex: and its bytes;
//  - every other type, and every string that does not fit the quoted form: hex(T): with
//    T the type in hex and the exact bytes.
// Texts are in the registry's ANSI code page, as the registry functions give them. A
// line ending with "\" goes on on the next line (as exports wrap long hex lines).
// Names or key paths with a line break cannot be written: such a clean is refused.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/regcleaner/FindingItem.h"
#include "platform/Registry.h"

namespace pgv::engine {

class RegistryExport {
 public:
  static constexpr std::string_view kHeader = "REGEDIT4";

  explicit RegistryExport(platform::Registry& registry) : registry_(registry) {}

  // Adds what deleting item removes: for a key item the key with its values and all its
  // subkeys, for a value item the one value (nothing when it does not exist). False and
  // a reason when it cannot be written faithfully.
  [[nodiscard]] bool add(const FindingItem& item, std::string& error);
  // The export text (ANSI).
  std::string text() const { return std::string(kHeader) + "\r\n" + sections_; }

  // True when data is an export text rather than an older record's data.
  static bool isExport(std::string_view data);
  // Writes every key and value of text back, creating keys as needed. Raises
  // EngineError 26001 (source) when text is not a valid export or a key or value cannot
  // be written; a text that does not parse writes nothing.
  static void apply(platform::Registry& registry, std::string_view text, const std::string& source);

 private:
  bool addKey(std::int32_t root, const std::string& path, bool withSubkeys, std::string& error);
  bool addValue(platform::HKEY key, const std::string& name, std::string& error);

  platform::Registry& registry_;
  std::string sections_;
};

}  // namespace pgv::engine
