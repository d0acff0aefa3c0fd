#pragma once
// Removing a registry key with everything below it, for the trace cleaners.

#include <string>

#include "engine/api/LogListener.h"

namespace pgv::engine {

// Removes the key at fullPath ("HKEY_CURRENT_USER\Software\x", the root's name in any
// letter case) with all its values and subkeys, raising one ShowLog on listener per
// value and per key as the registry class's tree deletion does. A key that is not there
// is left alone without an event: the tree deletion would report it as removed.
void removeRegistryTree(const std::string& fullPath, LogListener* listener);

}  // namespace pgv::engine
