// Writing and reading the export text of a backup record. See RegistryExport.h for the
// form.

#include "engine/regcleaner/RegistryExport.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/api/EngineError.h"
#include "engine/services/cRegistry.h"
#include "platform/Codepage.h"

namespace pgv::engine {
namespace {

namespace pf = pgv::platform;

// This access is enough to read values and list subkeys; the export only reads the registry.
constexpr std::uint32_t kReadAccess = pf::regaccess::QueryValue | pf::regaccess::EnumerateSubKeys;

using Key = pf::OpenRegistryKey;

// Record lines end at CR or LF, so a name or path holding either could not be written back as one
// line.
bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Backslashes and quotes get a backslash before them, so a"b\c becomes "a\"b\\c"; readQuoted
// reverses this.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + '"';
}

// Lowercase pairs joined by commas: {0x0A, 0xFF} gives "0a,ff", and empty data gives "".
std::string hexBytes(const std::vector<std::uint8_t>& data) {
  std::string out;
  char byte[4];
  for (std::size_t i = 0; i < data.size(); ++i) {
    std::snprintf(byte, sizeof byte, "%02x", data[i]);
    if (i) out += ',';
    out += byte;
  }
  return out;
}

// A REG_SZ that reads back the same from its quoted form.
bool fitsQuoted(const std::vector<std::uint8_t>& data) {
  // The data needs its terminating NUL and no control character or DEL before it; an embedded NUL
  // counts as a control character, so such data goes out as hex.
  if (data.empty() || data.back() != 0) return false;
  for (std::size_t i = 0; i + 1 < data.size(); ++i) {
    if (data[i] < 0x20 || data[i] == 0x7f) return false;
  }
  return true;
}

std::string dataText(std::uint32_t type, const std::vector<std::uint8_t>& data) {
  if (type == pf::regtype::Sz && fitsQuoted(data)) {
    // The terminating NUL is left out of the quoted text, and parseValue adds it back.
    return quoted(std::string_view(reinterpret_cast<const char*>(data.data()), data.size() - 1));
  }
  if (type == pf::regtype::Dword && data.size() == 4) {
    // Bytes are read little-endian: 01 00 00 00 gives dword:00000001; data of any other length
    // falls through to the hex(type) form.
    const std::uint32_t v = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
    char text[16];
    std::snprintf(text, sizeof text, "dword:%08x", v);
    return text;
  }
  if (type == pf::regtype::Binary) return "hex:" + hexBytes(data);
  // Every other type, including a REG_SZ that does not fit the quoted form, is written as
  // hex(type) with the type in lowercase hex, such as hex(2): for type 2.
  char prefix[24];
  std::snprintf(prefix, sizeof prefix, "hex(%x):", type);
  return prefix + hexBytes(data);
}

// ---- parsing ----

struct ParsedValue {
  std::string name;
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
};

struct ParsedKey {
  std::int32_t root = 0;
  std::string path;
  std::vector<ParsedValue> values;
};

// The logical lines of text: line ends dropped, continued lines joined.
std::vector<std::string> logicalLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  bool continued = false;
  std::size_t pos = 0;
  // Using "<=" also takes the text after the last line break; a text ending in a line break thus
  // yields an empty last line, which parse skips.
  while (pos <= text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(pos, end - pos));
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The leading spaces of a continuation are dropped before joining.
    if (continued) line.erase(0, std::min(line.size(), line.find_first_not_of(' ')));
    current += line;
    // Only a wrapped hex line ends with a backslash: texts end with a quote, sections
    // with a bracket.
    continued = !current.empty() && current.back() == '\\' && current.front() != '[';
    if (continued) {
      // The backslash itself is removed: "hex:0a,\" followed by "  ff" becomes "hex:0a,ff".
      current.pop_back();
      continue;
    }
    lines.push_back(std::move(current));
    current.clear();
  }
  return lines;
}

// Reads a quoted text at line[at] ('"'), unescaping; at moves past the closing quote.
std::optional<std::string> readQuoted(const std::string& line, std::size_t& at) {
  // It fails unless at points at a quote, and returns nullopt when the closing quote is missing.
  if (at >= line.size() || line[at] != '"') return std::nullopt;
  std::string out;
  for (++at; at < line.size(); ++at) {
    // A backslash takes the next character literally; a lone backslash at the end is copied as
    // itself.
    if (line[at] == '\\' && at + 1 < line.size()) {
      out += line[++at];
    } else if (line[at] == '"') {
      ++at;
      return out;
    } else {
      out += line[at];
    }
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> readHex(std::string_view text) {
  std::vector<std::uint8_t> out;
  std::size_t at = 0;
  while (at < text.size()) {
    // A single leftover digit fails.
    if (at + 2 > text.size()) return std::nullopt;
    unsigned value = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = text[at + k];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    out.push_back(static_cast<std::uint8_t>(value));
    at += 2;
    // Pairs must be separated by commas; one trailing comma is accepted because the loop then
    // ends, so "0a," gives {0x0A}.
    if (at < text.size() && text[at++] != ',') return std::nullopt;
  }
  return out;
}

std::optional<ParsedValue> parseValue(const std::string& line) {
  ParsedValue value;
  std::size_t at = 0;
  // line is never empty here, since parse skips empty lines; "@" marks the default value, which
  // keeps an empty name.
  if (line[0] == '@') {
    at = 1;
  } else {
    auto name = readQuoted(line, at);
    if (!name) return std::nullopt;
    value.name = std::move(*name);
  }
  if (at >= line.size() || line[at] != '=') return std::nullopt;
  ++at;
  const std::string_view data = std::string_view(line).substr(at);
  if (!data.empty() && data[0] == '"') {
    auto text = readQuoted(line, at);
    // The quoted data must end the line exactly.
    if (!text || at != line.size()) return std::nullopt;
    value.type = pf::regtype::Sz;
    value.data.assign(text->begin(), text->end());
    // REG_SZ gets back the NUL that the quoted form left out.
    value.data.push_back(0);
    return value;
  }
  if (data.substr(0, 6) == "dword:") {
    const std::string digits(data.substr(6));
    // Exactly eight hex digits are needed, as dataText writes them.
    if (digits.size() != 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
      return std::nullopt;
    }
    const auto v = static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
    value.type = pf::regtype::Dword;
    // The value is stored little-endian, the reverse of dataText.
    value.data = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
                  static_cast<std::uint8_t>(v >> 24)};
    return value;
  }
  std::size_t hexStart = 0;
  if (data.substr(0, 4) == "hex:") {
    value.type = pf::regtype::Binary;
    hexStart = 4;
  } else if (data.substr(0, 4) == "hex(") {
    const auto close = data.find("):");
    // "hex():" with an empty type is refused.
    if (close == std::string_view::npos || close == 4) return std::nullopt;
    const std::string type(data.substr(4, close - 4));
    // At most eight digits, so the type fits 32 bits.
    if (type.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos || type.size() > 8) return std::nullopt;
    value.type = static_cast<std::uint32_t>(std::stoul(type, nullptr, 16));
    hexStart = close + 2;
  } else {
    return std::nullopt;
  }
  // "hex:" with nothing after it gives empty data.
  auto bytes = readHex(data.substr(hexStart));
  if (!bytes) return std::nullopt;
  value.data = std::move(*bytes);
  return value;
}

std::optional<std::vector<ParsedKey>> parse(std::string_view text) {
  std::vector<std::string> lines = logicalLines(text);
  std::vector<ParsedKey> keys;
  bool header = false;
  for (const std::string& line : lines) {
    // Blank lines and lines starting with ';' are ignored everywhere, also before the header.
    if (line.empty() || line[0] == ';') continue;
    if (!header) {
      // The first other line must be exactly kHeader.
      if (line != RegistryExport::kHeader) return std::nullopt;
      header = true;
      continue;
    }
    if (line[0] == '[') {
      if (line.back() != ']') return std::nullopt;
      const std::string full = line.substr(1, line.size() - 2);
      const auto cut = full.find('\\');
      ParsedKey key;
      key.root = rootKeyOf(std::string_view(full).substr(0, cut));
      if (key.root == 0) return std::nullopt;
      // The root must parse and the rest is the key path; a bare root gives an empty path.
      key.path = cut == std::string::npos ? std::string() : full.substr(cut + 1);
      keys.push_back(std::move(key));
      continue;
    }
    // A value before any section makes the whole text unreadable.
    if (keys.empty()) return std::nullopt;
    auto value = parseValue(line);
    if (!value) return std::nullopt;
    keys.back().values.push_back(std::move(*value));
  }
  // Any malformed line fails the whole parse, so apply writes nothing from a damaged record.
  if (!header) return std::nullopt;
  return keys;
}

}  // namespace

bool RegistryExport::add(const FindingItem& item, std::string& error) {
  // Registry calls take the ANSI form of the UTF-8 key path.
  const std::string path = pf::utf8ToAnsi(item.key());
  // A key item is backed up with all its values and all its subkeys.
  if (!item.isValue) return addKey(item.root, path, true, error);
  Key key(registry_);
  if (registry_.openKey(static_cast<pf::HKEY>(item.root), path, kReadAccess, key.out()) != pf::status::Success) {
    // A missing key or value means nothing will be deleted, so there is nothing to keep.
    return true;
  }
  const std::string name = pf::utf8ToAnsi(item.valueName);
  std::uint32_t type = 0, size = 0;
  if (registry_.queryValue(key.get(), name, &type, nullptr, &size) != pf::status::Success) return true;
  if (hasLineBreak(path)) {
    error = "a key path with a line break cannot be backed up";
    return false;
  }
  // A value item gets its own section holding only that value.
  sections_ += "\r\n[" + rootKeyName(item.root) + "\\" + path + "]\r\n";
  return addValue(key.get(), name, error);
}

bool RegistryExport::addKey(std::int32_t root, const std::string& path, bool withSubkeys, std::string& error) {
  Key key(registry_);
  if (registry_.openKey(static_cast<pf::HKEY>(root), path, kReadAccess, key.out()) != pf::status::Success) {
    return true;  // nothing there, nothing to keep
  }
  if (hasLineBreak(path)) {
    error = "a key path with a line break cannot be backed up";
    return false;
  }
  pf::RegKeyInfo info;
  if (registry_.queryInfoKey(key.get(), info) != pf::status::Success) {
    error = "the key " + path + " cannot be read";
    return false;
  }
  // The section header comes before the values, so each key's values appear under it, followed by
  // the sections of its subkeys.
  sections_ += "\r\n[" + rootKeyName(root) + "\\" + path + "]\r\n";
  // Room for the longest name plus the terminator; length is reset before each call because
  // enumValue overwrites it with the name's length.
  std::vector<char> name(info.maxValueNameLen + 2);
  for (std::uint32_t index = 0;; ++index) {
    std::uint32_t length = static_cast<std::uint32_t>(name.size());
    const pf::Status s = registry_.enumValue(key.get(), index, name.data(), &length, nullptr);
    if (s == pf::status::NoMoreItems) break;
    // A value that cannot be read keeps the error addValue set; a failed enumeration gets a
    // general one.
    if (s != pf::status::Success || !addValue(key.get(), std::string(name.data(), length), error)) {
      if (error.empty()) error = "the values of " + path + " cannot be read";
      return false;
    }
  }
  if (!withSubkeys) return true;
  std::vector<std::string> subkeys;
  // At least 255 characters, plus room for the terminator.
  std::vector<char> subName(std::max<std::uint32_t>(info.maxSubKeyLen, 255) + 2);
  for (std::uint32_t index = 0;; ++index) {
    const pf::Status s = registry_.enumKey(key.get(), index, subName.data(), static_cast<std::uint32_t>(subName.size()));
    if (s == pf::status::NoMoreItems) break;
    if (s != pf::status::Success) {
      error = "the subkeys of " + path + " cannot be read";
      return false;
    }
    // All subkey names are read before recursing into any of them.
    subkeys.emplace_back(subName.data());
  }
  for (const std::string& subkey : subkeys) {
    // Depth-first: each subkey's section follows its parent's values, and the first failure stops
    // the whole backup.
    if (!addKey(root, path + "\\" + subkey, true, error)) return false;
  }
  return true;
}

bool RegistryExport::addValue(platform::HKEY key, const std::string& name, std::string& error) {
  if (hasLineBreak(name)) {
    error = "a value name with a line break cannot be backed up";
    return false;
  }
  std::uint32_t type = 0, size = 0;
  // The first call asks for the size and the second for the data; a zero size skips the second
  // call.
  pf::Status s = registry_.queryValue(key, name, &type, nullptr, &size);
  std::vector<std::uint8_t> data(size);
  if (s == pf::status::Success && size > 0) s = registry_.queryValue(key, name, &type, data.data(), &size);
  if (s != pf::status::Success) {
    error = "the value " + name + " cannot be read";
    return false;
  }
  // The second query may report fewer bytes than the first.
  data.resize(size);
  // The empty name is the default value, written as "@".
  sections_ += (name.empty() ? std::string("@") : quoted(name)) + "=" + dataText(type, data) + "\r\n";
  return true;
}

bool RegistryExport::isExport(std::string_view data) {
  // The header must stand alone on the first line, followed by the end of the text, CR or LF.
  return data.substr(0, kHeader.size()) == kHeader &&
         (data.size() == kHeader.size() || data[kHeader.size()] == '\r' || data[kHeader.size()] == '\n');
}

void RegistryExport::apply(platform::Registry& registry, std::string_view text, const std::string& source) {
  const auto keys = parse(text);
  // Parsing happens before any write, so an unreadable record changes nothing.
  if (!keys) throw EngineError(kRegistryError, source, "The backup record cannot be read");
  for (const ParsedKey& parsed : *keys) {
    // The path stays ANSI for the registry calls; only the messages get UTF-8.
    const std::string where = rootKeyName(parsed.root) + "\\" + pf::ansiToUtf8(parsed.path);
    Key key(registry);
    // createKey opens or creates each key; sections are applied in record order, so parents come
    // before their subkeys.
    if (registry.createKey(static_cast<pf::HKEY>(parsed.root), parsed.path, pf::regaccess::AllAccess, key.out(),
                           nullptr) != pf::status::Success) {
      throw EngineError(kRegistryError, source, "Failed to create registry Key: '" + where + "'");
    }
    for (const ParsedValue& value : parsed.values) {
      // Values are written with their recorded type and bytes; a failure midway leaves the keys
      // and values already written in place.
      if (registry.setValue(key.get(), value.name, value.type, value.data.data(),
                            static_cast<std::uint32_t>(value.data.size())) != pf::status::Success) {
        throw EngineError(kRegistryError, source,
                          "Failed to set registry value Key: '" + where + "',Key: '" + pf::ansiToUtf8(value.name) + "'");
      }
    }
  }
}

}  // namespace pgv::engine
