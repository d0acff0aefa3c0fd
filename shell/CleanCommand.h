#pragma once
// The unattended subcommands:
//   purgavia clean --profile NAME [--machine DIR] [--preview] [--json]
//   purgavia clean --all-prefixes [--wine-options LIST | --profile NAME [--machine DIR]]
//                  [--preview] [--json]
//   purgavia profiles [--machine DIR]
// clean runs the cleaning choices stored in the profile as a scheduled run does and prints
// the summary (with --preview: what it would remove, removing nothing); --json prints one
// JSON document instead (commands/CleanReport.h). Exit status: 0 when everything chosen
// was removed, 1 when some items could not be removed, 2 for bad arguments, an unusable
// or locked machine folder or an unknown profile (one line on stderr).
// --all-prefixes cleans every Wine prefix of the user that is not in use with the Wine
// prefix options (those named, the profile's, or the default ones) and prints a summary
// per prefix (commands/PrefixesClean.h); status 1 also when a prefix was skipped.

#include <string>
#include <vector>

namespace pgv::shell {

// args[0] is the subcommand's name.
int runCleanCommand(const std::vector<std::string>& args);
int runProfilesCommand(const std::vector<std::string>& args);

}  // namespace pgv::shell
