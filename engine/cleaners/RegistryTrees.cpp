// Removing a registry key with everything below it, for the trace cleaners.

#include "engine/cleaners/RegistryTrees.h"

#include "engine/services/TextHelpers.h"
#include "engine/services/cRegistry.h"

namespace pgv::engine {
namespace {

// The root of a full path; 0 when its first part names none.
std::int32_t rootOf(const std::string& fullPath) {
  const std::string first = upperText(fullPath.substr(0, fullPath.find('\\')));
  for (std::int32_t root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) {
    if (rootKeyName(root) == first) return root;
  }
  return 0;
}

}  // namespace

void removeRegistryTree(const std::string& fullPath, LogListener* listener) {
  const auto cut = fullPath.find('\\');
  const std::int32_t root = rootOf(fullPath);
  if (cut == std::string::npos || root == 0) return;
  cRegistry reg;
  reg.setClassKey(root);
  reg.setSectionKey(fullPath.substr(cut + 1));
  if (!reg.KeyExists()) return;
  reg.setListener(listener);
  reg.del_reg_sub(fullPath);
}

}  // namespace pgv::engine
