#pragma once
// Cleaning every Wine prefix of the user with the Wine prefix target's options, one
// prefix after the other, each over the recording platform (a preview or a recorded
// clean), with a summary per prefix.
//
// A prefix in use (its Wine server runs, Proton holds its pfx.lock, or a running
// Purgavia has it open) is skipped and said so; one that cannot be opened (a damaged
// registry file) is skipped with the reason, and the others are cleaned all the same.
// Nothing is added to a prefix: no program folder, no registration of the engine library;
// its registry is saved only when the clean itself changed it.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/CleanReport.h"
#include "platform/Registry.h"
#include "platform/WinePrefixes.h"
#include "platform/recording/CleanRecorder.h"

namespace pgv::shell {

// The command line's names of the Wine prefix target's options, in flag order.
struct WinePrefixOption {
  std::string_view name;        // "temp-files"
  std::string_view checkBox;    // "_root.WP_TF"
  bool byDefault;               // chosen when the command line names none
};
std::span<const WinePrefixOption> winePrefixOptions();

// The flag list of the run ("1,1,0,0,1") for names joined by ","; nullopt and a reason in
// error for an unknown name or none at all.
std::optional<std::string> winePrefixFlags(std::string_view names, std::string& error);
// The flag list of the options chosen by default.
std::string defaultWinePrefixFlags();
// The flag list of a stored profile's Wine prefix check boxes ("1" or "true" sets one).
std::string profileWinePrefixFlags(platform::Registry& registry, const std::string& profile);
// True when a flag list sets no position.
bool noFlagSet(std::string_view flags);

enum class PrefixOutcome { Cleaned, InUse, Unusable };

struct PrefixClean {
  platform::FoundPrefix prefix;
  PrefixOutcome outcome = PrefixOutcome::Cleaned;
  std::string reason;         // why it was skipped
  bool modernLayout = false;  // Cleaned: its Local AppData is of the modern layout
  CleanReport report;         // Cleaned: what was (or would be) removed
};

struct PrefixesClean {
  bool preview = false;
  std::vector<PrefixClean> prefixes;
  std::vector<platform::PrefixProblem> problems;  // managers' files that could not be read
};

// Cleans (or previews) one prefix with the run's flag list.
PrefixClean cleanPrefix(const platform::FoundPrefix& prefix, const std::string& flags, platform::RecordMode mode);

// Every prefix of the scan, in its order.
PrefixesClean cleanPrefixes(const platform::PrefixScan& scan, const std::string& flags, platform::RecordMode mode);

// For people: a heading per prefix with its summary or why it was skipped, then the totals.
std::string toText(const PrefixesClean& run);
// {"preview", "prefixes": [{"path", "manager", "name", "appId", "state" ("cleaned",
//  "in use", "unusable"), "reason" (or null), "modernLayout", "report" (the clean summary
//  document of commands/CleanReport.h, or null)}], "problems": [{"file", "reason"}],
//  "totals": {"prefixes", "cleaned", "inUse", "unusable", "items", "bytes", "failed"}}
std::string toJson(const PrefixesClean& run);
// 0 when every prefix was cleaned completely; 1 when a prefix was skipped or an item
// could not be removed.
int exitStatus(const PrefixesClean& run);

}  // namespace pgv::shell
