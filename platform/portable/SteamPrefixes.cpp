// Steam's Proton prefixes: "steamapps/compatdata/<app id>/pfx" in every library of every
// Steam installation, named by the app manifests ("steamapps/appmanifest_<id>.acf").

#include <filesystem>
#include <map>
#include <vector>

#include "platform/portable/PrefixSearch.h"
#include "platform/portable/ValveKeyValues.h"

namespace fs = std::filesystem;

namespace pgv::platform {
namespace {

// Where Steam keeps its installation: the usual link, its own data folder, Flatpak, Snap.
std::vector<std::string> steamRoots(const PrefixPlaces& places) {
  const std::string& home = places.home;
  // Several of these paths may lead to the same installation; findSteamPrefixes drops the repeats
  // by their resolved path.
  std::vector<std::string> roots = {home + "/.steam/steam", home + "/.steam/root", home + "/.local/share/Steam"};
  if (!places.xdgDataHome.empty()) roots.push_back(places.xdgDataHome + "/Steam");
  roots.push_back(home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam");
  roots.push_back(home + "/.var/app/com.valvesoftware.Steam/data/Steam");
  roots.push_back(home + "/snap/steam/common/.local/share/Steam");
  return roots;
}

// The library folders a libraryfolders.vdf lists, in either of Steam's two layouts:
//   "libraryfolders" { "0" { "path" "/a" ... } ... }         (config/, current)
//   "LibraryFolders" { "TimeNextStatsReport" "..." "1" "/a" } (steamapps/, older)
void readLibraryFolders(const std::string& file, PrefixCollector& collector, std::vector<std::string>& libraries) {
  const auto text = readManagerFile(file, collector);
  if (!text) return;
  std::string error;
  const auto top = parseKeyValues(*text, error);
  if (!top) return collector.problem(file, error);
  const KeyValues* list = nullptr;
  for (const KeyValues& entry : *top) {
    // When several top-level blocks match, the last one is used.
    if (entry.isBlock && entry.is("libraryfolders")) list = &entry;
  }
  if (!list) return collector.problem(file, "no \"libraryfolders\" block");
  for (const KeyValues& entry : list->children) {
    // Only all-digit keys name libraries, so "TimeNextStatsReport" in the older layout is skipped.
    // In the current layout the entry is a block with a "path" key; in the older one its value is
    // the path.
    const bool numbered = !entry.key.empty() && entry.key.find_first_not_of("0123456789") == std::string::npos;
    if (!numbered) continue;
    const std::string path = entry.isBlock ? entry.text("path") : entry.value;
    // Empty and relative paths are dropped.
    if (!path.empty() && path[0] == '/') libraries.push_back(path);
  }
}

struct Manifest {
  std::string name;
  bool readable = false;
};

// The app manifests of one library, by app id; a damaged one is reported and known as
// such (its game's state is then unknown, not "not installed").
void readManifests(const std::string& library, PrefixCollector& collector, std::map<std::string, Manifest>& manifests) {
  std::error_code ec;
  for (fs::directory_iterator it(library + "/steamapps", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    constexpr std::string_view head = "appmanifest_", tail = ".acf";
    // The name needs a non-empty id between the two parts: "appmanifest_620.acf" gives "620",
    // while "appmanifest_.acf" is skipped.
    if (file.size() <= head.size() + tail.size() || file.rfind(head, 0) != 0 ||
        file.compare(file.size() - tail.size(), tail.size(), tail) != 0)
      continue;
    const std::string appId = file.substr(head.size(), file.size() - head.size() - tail.size());
    const auto text = readManagerFile(it->path().string(), collector);
    if (!text) continue;
    std::string error;
    const auto top = parseKeyValues(*text, error);
    const KeyValues* state = nullptr;
    if (top) {
      for (const KeyValues& entry : *top) {
        if (entry.isBlock && entry.is("AppState")) state = &entry;
      }
      if (!state) error = "no \"AppState\" block";
    }
    // The entry is made before the damage check, so a damaged manifest still marks its id as
    // known, with readable false.
    Manifest& known = manifests[appId];
    if (!state) {
      collector.problem(it->path().string(), error);
      continue;
    }
    known.name = state->text("name");
    known.readable = true;
  }
}

// Steam's ids of non-Steam games added to the library are above 2^31; they have no manifest.
bool isShortcutId(const std::string& appId) { return appId.size() >= 10 && appId > std::string("2147483647"); }

}  // namespace

void findSteamPrefixes(const PrefixPlaces& places, PrefixCollector& collector) {
  std::vector<std::string> libraries;
  std::set<std::string> seenRoots;
  for (const std::string& root : steamRoots(places)) {
    std::error_code ec;
    const std::string resolved = fs::canonical(root, ec).string();
    // A root that does not exist, or that resolves to an installation already seen, is skipped;
    // each root kept is itself a library too.
    if (ec || !seenRoots.insert(resolved).second) continue;
    libraries.push_back(root);
    // Both file locations are read for every root. A library listed twice, or the root listed
    // again, is removed in the next pass.
    readLibraryFolders(root + "/config/libraryfolders.vdf", collector, libraries);
    readLibraryFolders(root + "/steamapps/libraryfolders.vdf", collector, libraries);
  }
  std::vector<std::string> uniqueLibraries;
  std::set<std::string> seenLibraries;
  for (const std::string& library : libraries) {
    std::error_code ec;
    const std::string resolved = fs::canonical(library, ec).string();
    // The first unresolved path of each library is kept, and a library that cannot be resolved is
    // dropped.
    if (!ec && seenLibraries.insert(resolved).second) uniqueLibraries.push_back(library);
  }
  std::map<std::string, Manifest> manifests;
  // All manifests are read before any prefix is built, so a prefix can take its name from a
  // manifest in another library.
  for (const std::string& library : uniqueLibraries) readManifests(library, collector, manifests);

  for (const std::string& library : uniqueLibraries) {
    const std::string compatdata = library + "/steamapps/compatdata";
    // Every folder under compatdata is offered; collector.add drops those whose pfx is not a Wine
    // prefix.
    for (const std::string& appId : subFolders(compatdata)) {
      FoundPrefix prefix;
      prefix.path = compatdata + "/" + appId + "/pfx";
      prefix.manager = "Steam";
      prefix.appId = appId;
      const auto manifest = manifests.find(appId);
      if (manifest != manifests.end()) {
        prefix.name = manifest->second.name;
        // A readable manifest means Yes and a damaged one Unknown. Without a manifest, a ten-digit
        // id such as "3000000000" compares above "2147483647" and is treated as a shortcut, giving
        // Unknown; "1000000000" gives No.
        prefix.installed = manifest->second.readable ? ProgramInstalled::Yes : ProgramInstalled::Unknown;
      } else {
        prefix.installed = isShortcutId(appId) ? ProgramInstalled::Unknown : ProgramInstalled::No;
      }
      collector.add(std::move(prefix));
    }
  }
}

}  // namespace pgv::platform
