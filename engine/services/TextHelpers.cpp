// Text helpers shared by the program and the engine library.

#include "engine/services/TextHelpers.h"

#include "platform/Codepage.h"

namespace pgv::engine {

std::string StripBars(std::string_view s) {
  // At most one bar is removed at each end, so "||a|" becomes "|a".
  if (!s.empty() && s.front() == '|') s.remove_prefix(1);
  if (!s.empty() && s.back() == '|') s.remove_suffix(1);
  return std::string(s);
}

// Only spaces are trimmed; tabs stay.
std::string trimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string upperText(std::string_view text) {
  bool ascii = true;
  for (const char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  // Pure ASCII text takes a fast path. Other text goes through UTF-16, where each unit is
  // upper-cased on its own.
  if (ascii) {
    std::string out(text);
    for (char& c : out) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return out;
  }
  std::u16string wide = platform::utf8ToUtf16(text);
  for (char16_t& c : wide) c = platform::upperCase(c);
  return platform::utf16ToUtf8(wide);
}

std::vector<std::string> splitText(std::string_view text, char separator) {
  std::vector<std::string> items;
  std::size_t start = 0;
  // The result always has at least one item: "" gives one empty item, and "a,,b" gives "a", "",
  // "b".
  for (;;) {
    const auto at = text.find(separator, start);
    if (at == std::string_view::npos) {
      items.emplace_back(text.substr(start));
      return items;
    }
    items.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// The text runs up to the first NUL, or is whole when there is none.
std::string TextBeforeNul(std::string_view s) { return std::string(s.substr(0, s.find('\0'))); }

}  // namespace pgv::engine
