#pragma once
// `purgavia prefixes [--json]`: the user's Wine prefixes, what each holds and its state.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinePrefixes.h"

namespace pgv::shell {

// One line per prefix under a heading; the files that could not be read follow.
std::string prefixTable(const platform::PrefixScan& scan);

// {"prefixes": [{"path", "manager", "name", "appId", "installed" (true, false or null),
//   "lastUsed" (ISO time, UTC, or null), "size" (bytes), "inUse"}], "problems": [{"file",
//   "reason"}]}
std::string prefixJson(const platform::PrefixScan& scan);

// The verb: args are those after "prefixes". Prints the list on standard output and the
// unreadable files on standard error; 0, or 2 for a wrong argument.
int runPrefixesCommand(const std::vector<std::string>& args);

// "2026-12-12T17:05:00Z"; "" for 0.
std::string isoUtc(std::int64_t unixSeconds);

}  // namespace pgv::shell
