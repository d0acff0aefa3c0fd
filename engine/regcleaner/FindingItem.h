#pragma once
// One finding of the registry cleaner as text, and its parts. The same text is the
// entry the skin shows, the argument of a clean and the name of its backup record:
//  - key item:   ROOT\KEYPATH
//  - value item: ROOT\KEYPATH\+Value`= NAME;;Value`=DATA
// ROOT is HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE or HKEY_USERS,
// compared without regard to case.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pgv::engine {

inline constexpr std::string_view kNameMarker = "+Value`= ";
inline constexpr std::string_view kDataMarker = ";;Value`=";

struct FindingItem {
  std::int32_t root = 0;
  std::string keyPath;  // as the item has it: a value item's keeps its trailing backslash
  bool isValue = false;
  std::string valueName;  // a value item's NAME: the text before the first ";;"
  std::string rest;       // a value item's text after the name marker

  // The parts of item; nullopt when its first component is no root name.
  static std::optional<FindingItem> parse(std::string_view item);

  // The key path without a trailing backslash.
  std::string key() const;
};

// The text of a value item. live: the form FoundError carries (no backslash before the
// name marker); else the form of the scan list.
std::string valueItem(const std::string& rootAndKey, const std::string& name, const std::string& data, bool live);

// The root key of a root name in any letter case; 0 when it is none.
std::int32_t rootKeyOf(std::string_view name);

}  // namespace pgv::engine
