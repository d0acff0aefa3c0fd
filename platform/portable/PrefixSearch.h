#pragma once
// Shared pieces of the Wine prefix search (portable backend): the collected result, the
// reading of a manager's file, and the test whether a folder is a prefix.

#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/WinePrefixes.h"

namespace pgv::platform {

// The result as it is being collected: each prefix once, by its resolved folder.
class PrefixCollector {
 public:
  // Adds the prefix when path is one (isWinePrefix) and not yet listed.
  void add(FoundPrefix prefix);
  void problem(const std::string& file, const std::string& reason) { scan_.problems.push_back({file, reason}); }
  PrefixScan take() { return std::move(scan_); }

 private:
  PrefixScan scan_;
  std::set<std::string> seen_;
};

// True when the folder holds system.reg, user.reg and drive_c.
bool isWinePrefix(const std::string& path);

// A manager's file: its text, nullopt when missing; a file that cannot be read, or is
// larger than any such record is, is reported to the collector and gives nullopt.
std::optional<std::string> readManagerFile(const std::string& path, PrefixCollector& collector);

// The folder after "~" and "$HOME" are replaced by home; "" for a relative path.
std::string expandHome(const std::string& path, const std::string& home);

// The sub-folders of a folder, sorted by name; none when it is missing.
std::set<std::string> subFolders(const std::string& folder);

// Steam: the prefixes of every library of every Steam installation below the home folder.
void findSteamPrefixes(const PrefixPlaces& places, PrefixCollector& collector);

}  // namespace pgv::platform
