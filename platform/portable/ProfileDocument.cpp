// Parsing and writing INI files. Pure text processing: no operating-system calls.

#include "platform/portable/ProfileDocument.h"

#include "platform/Codepage.h"

namespace pgv::platform::portable {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// Two bytes make one unit, in the order bigEndian gives; a trailing odd byte is dropped. Surrogate
// pairs stay as two units.
std::u16string decodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    text += static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  return text;
}

// The inverse of decodeUtf16: each unit becomes two bytes, high byte first when bigEndian.
std::string encodeUtf16(std::u16string_view text, bool bigEndian) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    const char high = static_cast<char>(c >> 8);
    const char low = static_cast<char>(c & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

// The byte-order mark picks the encoding and is stripped from the text. The encoding is stored in
// the caller's document, so serializeProfile writes the same mark back. Bytes without a mark go
// through the ANSI code page.
std::u16string decodeText(std::string_view bytes, ProfileEncoding& encoding) {
  if (bytes.starts_with(kUtf8Bom)) {
    encoding = ProfileEncoding::Utf8;
    return utf8ToUtf16(bytes.substr(kUtf8Bom.size()));
  }
  if (bytes.starts_with(kUtf16LeBom)) {
    encoding = ProfileEncoding::Utf16LittleEndian;
    return decodeUtf16(bytes.substr(kUtf16LeBom.size()), false);
  }
  if (bytes.starts_with(kUtf16BeBom)) {
    encoding = ProfileEncoding::Utf16BigEndian;
    return decodeUtf16(bytes.substr(kUtf16BeBom.size()), true);
  }
  encoding = ProfileEncoding::Ansi;
  return ansiToUtf16(bytes);
}

std::string encodeText(std::u16string_view text, ProfileEncoding encoding) {
  switch (encoding) {
    case ProfileEncoding::Utf8:
      return std::string(kUtf8Bom) + utf16ToUtf8(text);
    case ProfileEncoding::Utf16LittleEndian:
      return std::string(kUtf16LeBom) + encodeUtf16(text, false);
    case ProfileEncoding::Utf16BigEndian:
      return std::string(kUtf16BeBom) + encodeUtf16(text, true);
    case ProfileEncoding::Ansi:
      break;
  }
  std::string bytes = utf16ToAnsi(text);
  // An ANSI file whose first line begins with the bytes of a byte-order mark ("ï»¿", "ÿþ",
  // "þÿ") would read back in another encoding. A blank line first keeps it ANSI: blank
  // lines are dropped on reading, so the file reads back as it was.
  if (bytes.starts_with(kUtf8Bom) || bytes.starts_with(kUtf16LeBom) || bytes.starts_with(kUtf16BeBom)) {
    bytes.insert(0, "\r\n");
  }
  return bytes;
}

// "[name]" with text up to the last ']'; nullopt when the line is not a header.
std::optional<std::u16string> sectionHeaderName(std::u16string_view line) {
  // Only the leading '[' and the last ']' matter: "[a]b]" gives "a]b", "[a] ;x" gives "a" and "[]"
  // gives an empty name, while "[a" with no ']' is not a header.
  if (line.empty() || line.front() != u'[') return std::nullopt;
  const std::size_t close = line.rfind(u']');
  if (close == std::u16string_view::npos || close == 0) return std::nullopt;
  return std::u16string(trimProfileBlanks(line.substr(1, close - 1)));
}

ProfileLine parseLine(std::u16string_view line) {
  // Only the first '=' splits, so "a = b=c" gives name "a" and value "b=c". A line without '=' is
  // kept whole as a name with no value, and "a =" gives an empty value, which differs from none.
  const std::size_t equals = line.find(u'=');
  if (equals == std::u16string_view::npos) return ProfileLine{std::u16string(line), std::nullopt};
  return ProfileLine{std::u16string(trimProfileBlanks(line.substr(0, equals))),
                     std::u16string(trimProfileBlanks(line.substr(equals + 1)))};
}

bool isLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

}  // namespace

// Space and the control characters 0x09 to 0x0D count as blanks, as does 0x1A.
bool isProfileBlank(char16_t c) { return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0x1A; }

std::u16string_view trimProfileBlanks(std::u16string_view text) {
  while (!text.empty() && isProfileBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isProfileBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool sameProfileName(std::u16string_view a, std::u16string_view b) { return compareNoCase(a, b) == 0; }

ProfileSection* ProfileDocument::findSection(std::u16string_view name) {
  // The name is trimmed and compared without case; when names repeat, the first matching section
  // wins.
  const std::u16string_view wanted = trimProfileBlanks(name);
  for (ProfileSection& section : sections) {
    if (sameProfileName(section.name, wanted)) return &section;
  }
  return nullptr;
}

const ProfileSection* ProfileDocument::findSection(std::u16string_view name) const {
  // The const overload reuses the non-const search, which changes nothing.
  return const_cast<ProfileDocument*>(this)->findSection(name);
}

ProfileLine* findLine(ProfileSection& section, std::u16string_view name) {
  // As in findSection, the first line whose trimmed name matches without case is returned.
  const std::u16string_view wanted = trimProfileBlanks(name);
  for (ProfileLine& line : section.lines) {
    if (sameProfileName(line.name, wanted)) return &line;
  }
  return nullptr;
}

const ProfileLine* findLine(const ProfileSection& section, std::u16string_view name) {
  return findLine(const_cast<ProfileSection&>(section), name);
}

ProfileDocument parseProfile(std::string_view fileBytes) {
  ProfileDocument document;
  const std::u16string text = decodeText(fileBytes, document.encoding);
  const std::u16string_view all(text);
  std::size_t start = 0;
  while (start < all.size()) {
    // A line ends at any run of CR and LF, so CRLF, LF and CR endings all work and blank lines
    // vanish.
    std::size_t end = start;
    while (end < all.size() && !isLineBreak(all[end])) ++end;
    const std::u16string_view line = trimProfileBlanks(all.substr(start, end - start));
    while (end < all.size() && isLineBreak(all[end])) ++end;
    start = end;
    if (line.empty()) continue;
    // The line was trimmed first, so "  [x]  " is a header too. Any other line goes to the last
    // section so far.
    if (auto name = sectionHeaderName(line)) {
      document.sections.push_back(ProfileSection{std::move(*name), {}});
    } else {
      document.sections.back().lines.push_back(parseLine(line));
    }
  }
  return document;
}

std::string serializeProfile(const ProfileDocument& document) {
  std::u16string text;
  for (std::size_t i = 0; i < document.sections.size(); ++i) {
    const ProfileSection& section = document.sections[i];
    // The nameless first section has no header. A later section always gets one, even
    // an empty "[]", so that its lines do not join the section before it.
    if (i > 0) text += u"[" + section.name + u"]\r\n";
    for (const ProfileLine& line : section.lines) {
      // Names and values were trimmed on reading, so "a = b" is written back as "a=b". Every line
      // ends in CRLF, whatever endings the file had.
      text += line.name;
      if (line.value) text += u"=" + *line.value;
      text += u"\r\n";
    }
  }
  return encodeText(text, document.encoding);
}

}  // namespace pgv::platform::portable
