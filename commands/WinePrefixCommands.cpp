// The Wine prefix page's list of the user's Wine prefixes.

#include "commands/WinePrefixCommands.h"

#include "shell/MainWindow.h"
#include "shell/PrefixList.h"
#include "shell/Program.h"

namespace pgv::shell {
namespace {

// Turns each "|", TAB, CR and LF in the text into a blank, so a value can neither split an item
// into extra fields nor break the "|"-joined list; for example "a|b\tc" becomes "a b c".
std::string field(std::string text) {
  for (char& c : text) {
    if (c == '|' || c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// Unknown breaks out of the switch, and so would any value not listed, giving "-".
const char* installedField(platform::ProgramInstalled installed) {
  switch (installed) {
    case platform::ProgramInstalled::Yes: return "yes";
    case platform::ProgramInstalled::No: return "no";
    case platform::ProgramInstalled::Unknown: break;
  }
  return "-";
}

}  // namespace

// Eight fields joined by TAB. Only the free-text fields go through field; the installed mark, the
// time, the size and the in-use flag are added as they are.
std::string prefixListItem(const platform::FoundPrefix& prefix) {
  return field(prefix.manager) + '\t' + field(prefix.name) + '\t' + field(prefix.appId) + '\t' +
         installedField(prefix.installed) + '\t' + isoUtc(prefix.lastUsedUnix) + '\t' +
         std::to_string(prefix.sizeBytes) + '\t' + (prefix.inUse ? "1" : "0") + '\t' + field(prefix.path);
}

Flow listWinePrefixes(Program& program, std::string_view, const std::string&) {
  // Without a loaded main window nothing is scanned and no skin variable is set.
  if (!program.main || !program.main->loaded()) return Flow::Continue;
  const platform::PrefixScan scan = platform::findWinePrefixes(platform::hostPrefixPlaces());
  std::string items, problems;
  // A "|" goes only between items: no prefixes give "", one prefix gives its item alone. An item
  // is never empty, since it always holds its seven TABs.
  for (const platform::FoundPrefix& prefix : scan.prefixes) items += (items.empty() ? "" : "|") + prefixListItem(prefix);
  for (const platform::PrefixProblem& problem : scan.problems) {
    // Each problem becomes one "file: reason" text, flattened by field so that a reason with a bar
    // or line break still stays one item.
    problems += (problems.empty() ? "" : "|") + field(problem.file + ": " + problem.reason);
  }
  platform::SkinControl& skin = program.main->skin();
  skin.SetVariable("_root.WinePrefixList", items);
  skin.SetVariable("_root.WinePrefixProblems", problems);
  // The count comes from the same scan as the list, so it matches the number of "|"-separated
  // items.
  skin.SetVariable("_root.WinePrefixCount", std::to_string(scan.prefixes.size()));
  return Flow::Continue;
}

}  // namespace pgv::shell
