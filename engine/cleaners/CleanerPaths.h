#pragma once
// The paths the trace cleaners act on. Each is made of a base the machine gives (a
// registry value, a special folder, the Windows directory) and a fixed suffix such as
// "\cache". A base can be empty, blank or relative on a damaged or half-installed
// machine, and the suffix alone ("\cache", "\mail") would then name a folder at the root
// of the current drive: such a path is never made, and a cleaner that gets none removes
// nothing.

#include <optional>
#include <string>
#include <string_view>

namespace pgv::engine {

class cRegistry;

// True for an absolute path on a drive the machine has ("C:\x", "c:/x") or on a network
// share ("\\server\share\x"); false for "", "\x", "x\y", "C:x", device paths ("\\.\x",
// "\\?\x") and drives the machine does not list (the host's root is never one).
bool isMachinePath(std::string_view path);

// base and suffix joined by one separator (joinPath), when the result is a machine path
// (see isMachinePath): base not empty, not blank, not relative, on a drive of the
// machine; nothing otherwise.
std::optional<std::string> pathUnder(std::string_view base, std::string_view suffix);

// False when a folder between the root and path (path itself excluded) is a symbolic
// link: cleaning below it would act on whatever the link points at, possibly outside
// the machine. A missing folder ends the check: nothing lies below it.
bool noLinkAbove(std::string_view path);

// True when the path may be cleaned: a machine path without a link above it.
bool safeToClean(const std::optional<std::string>& path);

// Every doubled backslash replaced by one, except the two that open a network path.
std::string collapseDoubledBackslashes(std::string_view path);

// The first two characters of the Windows directory ("C:"), or "" when they do not
// name a drive.
std::string windowsDrive();

// A value of HKEY_CURRENT_USER's Shell Folders key ("AppData", "Personal"); "" when
// missing.
std::string shellFolderValue(cRegistry& reg, const std::string& name);

// True when text is empty or made of blanks only.
bool isBlank(std::string_view text);

}  // namespace pgv::engine
