// Wine prefixes, Win32 backend: Windows keeps no Wine prefixes, so there are none to find.

#include "platform/WinePrefixes.h"

namespace pgv::platform {

PrefixPlaces hostPrefixPlaces() { return {}; }

PrefixScan findWinePrefixes(const PrefixPlaces&) { return {}; }

bool winePrefixInUse(const std::string&) { return false; }

}  // namespace pgv::platform
