// Code page 1252, UTF-8 and UTF-16 conversions and the registry's case folding.
// Pure computation: no operating-system calls.

#include "platform/Codepage.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace pgv::platform {
namespace {

// Code points of the bytes 0x80..0x9F; Windows maps the five undefined ones to the C1
// control with the same number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The code page 1252 byte of a code point, or '?' when it has none.
char unicodeToAnsiChar(char32_t cp) {
  // ASCII and the bytes 0xA0..0xFF stand for the same code point, so the value is simply narrowed;
  // only 0x80..0x9F need the table.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  // A linear search of the 32 entries; the index i found means byte 0x80 + i.
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// Decodes one UTF-8 sequence at s[i]; an invalid byte is taken as a code page 1252
// character so that text in the wrong encoding still round-trips to the registry.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) {
    return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
  };
  auto byte = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
  // Each branch below checks every continuation byte with cont() before reading it, so a sequence
  // cut off at the end of the text falls through to the single-byte fallback.
  if (b0 < 0x80) { ++i; return b0; }
  // Starting at 0xC2 rejects overlong two-byte forms. Example: C3 A9 gives (0x03 << 6) | 0x29 =
  // 0xE9.
  if (b0 >= 0xC2 && b0 < 0xE0 && cont(1)) {
    char32_t cp = ((b0 & 0x1F) << 6) | byte(1);
    i += 2;
    return cp;
  }
  if (b0 >= 0xE0 && b0 < 0xF0 && cont(1) && cont(2)) {
    char32_t cp = ((b0 & 0x0F) << 12) | (byte(1) << 6) | byte(2);
    // Overlong three-byte forms and UTF-16 surrogate values are refused and fall through to the
    // fallback.
    if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) { i += 3; return cp; }
  }
  if (b0 >= 0xF0 && b0 < 0xF5 && cont(1) && cont(2) && cont(3)) {
    char32_t cp = ((b0 & 0x07) << 18) | (byte(1) << 12) | (byte(2) << 6) | byte(3);
    if (cp >= 0x10000 && cp <= 0x10FFFF) { i += 4; return cp; }
  }
  // The fallback consumes exactly one byte, so the caller's loop always advances and ends.
  ++i;
  return ansiCharToUnicode(b0);
}

// Encodes one code point as UTF-8 in one to four bytes; the caller must not pass surrogates, which
// utf16ToUtf8 replaces beforehand.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    // Example: U+1F600 leaves 0xF600, giving 0xD800 | 0x3D = 0xD83D and 0xDC00 | 0x200 = 0xDE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (cp >> 10));
    out += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
  }
}

// How many bytes from the start are ASCII, which both encodings write alike.
std::size_t asciiRun(std::string_view text, std::size_t from) {
  // Returns 0 when text[from] is not ASCII, which callers use to switch to per-character
  // conversion.
  std::size_t end = from;
  // Eight bytes at a time while none has its top bit set.
  while (end + 8 <= text.size()) {
    std::uint64_t word;
    // memcpy reads eight bytes whatever their alignment; the mask tests the top bit of each byte
    // at once.
    std::memcpy(&word, text.data() + end, sizeof word);
    if (word & 0x8080808080808080ull) break;
    end += 8;
  }
  while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
  return end - from;
}

}  // namespace

char16_t ansiCharToUnicode(unsigned char c) {
  if (c >= 0x80 && c < 0xA0) return kHighControls[c - 0x80];
  return c;
}

std::string utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    // Paths and log lines are mostly ASCII: copied a run at a time.
    if (const std::size_t run = asciiRun(utf8, i)) {
      out.append(utf8.substr(i, run));
      i += run;
      continue;
    }
    // decodeUtf8 advances i by the length of the sequence it read; a character without a code page
    // 1252 byte becomes '?'.
    out += unicodeToAnsiChar(decodeUtf8(utf8, i));
  }
  return out;
}

std::string ansiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    if (const std::size_t run = asciiRun(ansi, i)) {
      out.append(ansi.substr(i, run));
      // The loop's own ++i adds the last byte of the run.
      i += run - 1;
      continue;
    }
    appendUtf8(out, ansiCharToUnicode(static_cast<unsigned char>(ansi[i])));
  }
  return out;
}

std::u16string ansiToUtf16(std::string_view ansi) {
  std::u16string out;
  out.reserve(ansi.size());
  // Every byte maps to exactly one UTF-16 unit, so the result has the input's length.
  for (unsigned char c : ansi) out += ansiCharToUnicode(c);
  return out;
}

std::string utf16ToAnsi(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char16_t c = utf16[i];
    // A surrogate pair is one character that code page 1252 cannot hold: one '?'.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000) ++i;
    // For a pair c is still the high surrogate, which has no byte, so the pair yields one '?'.
    out += unicodeToAnsiChar(c);
  }
  return out;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  // Invalid UTF-8 bytes arrive here as their code page 1252 characters, as decodeUtf8 falls back.
  for (std::size_t i = 0; i < utf8.size();) appendUtf16(out, decodeUtf8(utf8, i));
  return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000) {
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    appendUtf8(out, c);
  }
  return out;
}

char16_t foldCase(char16_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : c;
  // Latin-1 capitals map 32 up; 0xD7, the multiplication sign in that range, is not a letter.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  // In Latin Extended-A the pairs alternate: here an even unit is the capital and the odd one
  // after it its small letter.
  if (c >= 0x100 && c <= 0x137) return (c & 1) ? c : static_cast<char16_t>(c + 1);
  if (c == 0x130) return u'i';
  // Here the parity flips: an odd unit is the capital.
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? static_cast<char16_t>(c + 1) : c;
  if (c >= 0x14A && c <= 0x177) return (c & 1) ? c : static_cast<char16_t>(c + 1);
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? static_cast<char16_t>(c + 1) : c;
  // Greek capitals map 32 up; 0x3A2 is left alone.
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 32);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);
  // Cyrillic 0x400..0x40F fold to 0x450..0x45F, e.g. 0x401 to 0x451.
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);
  return c;
}

// The inverse of foldCase over the same ranges, mapping small letters to capitals.
char16_t upperCase(char16_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? static_cast<char16_t>(c - 32) : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  // 0xFF has its capital outside Latin-1, so it is handled apart from the run above.
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x137) return (c & 1) ? static_cast<char16_t>(c - 1) : c;
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : static_cast<char16_t>(c - 1);
  if (c >= 0x14A && c <= 0x177) return (c & 1) ? static_cast<char16_t>(c - 1) : c;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c : static_cast<char16_t>(c - 1);
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return static_cast<char16_t>(c - 32);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
  return c;
}

// Compares folded UTF-16 units one by one, the order the registry's enumeration sorts by.
int compareNoCase(std::u16string_view a, std::u16string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = foldCase(a[i]);
    const char16_t y = foldCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // Equal up to the shorter length: the shorter name sorts first, so "abc" against "ABCD" gives
  // -1.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  // Both sides go through UTF-16 so the full folding applies to non-ASCII letters too.
  return compareNoCase(utf8ToUtf16(a), utf8ToUtf16(b)) == 0;
}

}  // namespace pgv::platform
