// Parsing and building finding items.

#include "engine/regcleaner/FindingItem.h"

#include "engine/services/TextHelpers.h"
#include "engine/services/cRegistry.h"

namespace pgv::engine {

std::int32_t rootKeyOf(std::string_view name) {
  const std::string upper = upperText(name);
  // The upper-cased name is compared with the name of each of the four roots, so "hkey_users"
  // matches HKEY_USERS.
  for (std::int32_t root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) {
    if (rootKeyName(root) == upper) return root;
  }
  return 0;
}

std::optional<FindingItem> FindingItem::parse(std::string_view item) {
  const auto cut = item.find('\\');
  FindingItem parsed;
  parsed.root = rootKeyOf(item.substr(0, cut));
  if (parsed.root == 0) return std::nullopt;
  // "HKEY_USERS" alone, with no backslash, gives an empty key path.
  const std::string_view rest = cut == std::string_view::npos ? std::string_view() : item.substr(cut + 1);
  const auto marker = rest.find(kNameMarker);
  if (marker == std::string_view::npos) {
    parsed.keyPath = std::string(rest);
    return parsed;
  }
  parsed.isValue = true;
  parsed.keyPath = std::string(rest.substr(0, marker));
  parsed.rest = std::string(rest.substr(marker + kNameMarker.size()));
  // Example: "HKEY_LOCAL_MACHINE\SOFTWARE\X\+Value`= a.dll;;Value`=1" gives keyPath "SOFTWARE\X\",
  // rest "a.dll;;Value`=1" and valueName "a.dll".
  parsed.valueName = parsed.rest.substr(0, parsed.rest.find(";;"));
  return parsed;
}

std::string FindingItem::key() const {
  // Only one trailing backslash is removed.
  if (!keyPath.empty() && keyPath.back() == '\\') return keyPath.substr(0, keyPath.size() - 1);
  return keyPath;
}

std::string valueItem(const std::string& rootAndKey, const std::string& name, const std::string& data, bool live) {
  // The live form joins the key and the name marker directly; the list form puts a backslash
  // between them.
  return rootAndKey + (live ? "" : "\\") + std::string(kNameMarker) + name + std::string(kDataMarker) + data;
}

}  // namespace pgv::engine
