#pragma once
// Valve's KeyValues text format, as Steam writes libraryfolders.vdf and the app
// manifests (appmanifest_<id>.acf):
//
//   "libraryfolders"
//   {
//       "0" { "path" "/home/me/.local/share/Steam" }
//   }
//
// Keys and values are quoted strings (with \" \\ \n \t escapes) or bare words; a block
// in braces is a value of its own; "//" starts a comment; a "[$COND]" after a value is
// read and ignored. Written by hand: Debian has no library for the format, and it is
// small. The text is untrusted: anything that does not fit the format ends the parse
// with the line where it went wrong; nesting is limited so that no file can exhaust the
// stack.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pgv::platform {

struct KeyValues {
  std::string key;
  std::string value;                // a plain value; "" for a block
  std::vector<KeyValues> children;  // a block's entries, in file order
  bool isBlock = false;

  // Whether the key equals name without regard to case.
  bool is(std::string_view name) const;
  // The first entry of the block whose key equals name without regard to case.
  const KeyValues* find(std::string_view name) const;
  // find(name)'s plain value, or "" when absent or a block.
  std::string text(std::string_view name) const;
};

// The entries at the top of the text, or nullopt and a reason naming the line.
std::optional<std::vector<KeyValues>> parseKeyValues(std::string_view text, std::string& error);

}  // namespace pgv::platform
