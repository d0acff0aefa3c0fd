#pragma once
// The Wine prefixes of the user on a Linux host: the plain ones ($WINEPREFIX, ~/.wine)
// and those the game managers keep (Steam's Proton, Lutris, Bottles, PlayOnLinux,
// Heroic), each with what its manager records about it and whether it is in use.
//
// A folder counts as a prefix only when it holds "system.reg", "user.reg" and "drive_c".
// The managers' files (Steam's VDF and ACF files, Lutris' and Bottles' YAML files) are
// untrusted input: a file that cannot be read as its format is reported in problems and
// skipped, and the search goes on. The Win32 backend runs on Windows itself, where there
// are no Wine prefixes to find: it finds none.

#include <cstdint>
#include <string>
#include <vector>

namespace pgv::platform {

// Whether the program a prefix belongs to is still installed, as its manager records it.
enum class ProgramInstalled { Unknown, Yes, No };

struct FoundPrefix {
  std::string path;     // host folder of the prefix (the folder holding system.reg)
  std::string manager;  // "Wine", "Steam", "Lutris", "Bottles", "PlayOnLinux" or "Heroic"
  std::string name;     // the program's name where the manager records it, else ""
  std::string appId;    // Steam's app id, else ""
  ProgramInstalled installed = ProgramInstalled::Unknown;
  std::int64_t lastUsedUnix = 0;  // newest change of its registry files, seconds since 1970 UTC
  std::uint64_t sizeBytes = 0;    // files below it; links are counted as links, never followed
  bool inUse = false;             // its Wine server runs, or Proton holds its pfx.lock
};

// A manager's file that could not be read as its format; it was skipped.
struct PrefixProblem {
  std::string file;
  std::string reason;
};

struct PrefixScan {
  std::vector<FoundPrefix> prefixes;  // each prefix once, in the order of the managers above
  std::vector<PrefixProblem> problems;
};

// Where the search looks. hostPrefixPlaces() reads the user's own; tests give a fake home.
struct PrefixPlaces {
  std::string home;           // the user's home folder
  std::string xdgDataHome;    // "" = home + "/.local/share"
  std::string xdgConfigHome;  // "" = home + "/.config"
  std::string winePrefix;     // $WINEPREFIX, "" when unset
};

// The places of the user running the program (environment variables and home folder).
PrefixPlaces hostPrefixPlaces();

// Every prefix below the places, with its manager's records and its state.
PrefixScan findWinePrefixes(const PrefixPlaces& places);

// Whether the prefix at the host folder is in use right now (see FoundPrefix::inUse).
bool winePrefixInUse(const std::string& path);

}  // namespace pgv::platform
