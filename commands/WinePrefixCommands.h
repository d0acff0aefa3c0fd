#pragma once
// The Wine prefix page's list of the user's Wine prefixes (its machine chooser).

#include <string>
#include <string_view>

#include "platform/WinePrefixes.h"
#include "shell/Dispatcher.h"

namespace pgv::shell {

class Program;

// One list item of a prefix: manager, name, app id, installed ("yes", "no", "-"), last
// use (ISO time, UTC, or ""), size in bytes, in use ("1"/"0") and folder, joined by TAB;
// a "|" or TAB inside a field becomes a blank, so that the list stays a list.
std::string prefixListItem(const platform::FoundPrefix& prefix);

// IDC_FS_WINEPREFIXES: searches the user's Wine prefixes and sends them as
// "_root.WinePrefixCount" and "_root.WinePrefixList" (items joined by "|"), and the
// files that could not be read as "_root.WinePrefixProblems" (joined by "|").
Flow listWinePrefixes(Program& program, std::string_view command, const std::string& args);

}  // namespace pgv::shell
