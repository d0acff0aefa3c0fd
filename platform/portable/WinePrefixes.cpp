// The Wine prefixes of the user (portable backend): $WINEPREFIX, ~/.wine, Steam, Lutris,
// Bottles, PlayOnLinux and Heroic, in this order; each prefix is listed once, under the
// first of them that names it.

#include "platform/WinePrefixes.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/portable/ManagerYaml.h"
#include "platform/portable/PrefixSearch.h"

namespace fs = std::filesystem;

namespace pgv::platform {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string dataHome(const PrefixPlaces& places) {
  return places.xdgDataHome.empty() ? places.home + "/.local/share" : places.xdgDataHome;
}

std::string configHome(const PrefixPlaces& places) {
  return places.xdgConfigHome.empty() ? places.home + "/.config" : places.xdgConfigHome;
}

// Lutris names its files "<slug>-<number>.yml": the slug names the game.
std::string lutrisSlug(const std::string& file) {
  std::string stem = fs::path(file).stem().string();
  const auto dash = stem.rfind('-');
  if (dash != std::string::npos && dash > 0 && dash + 1 < stem.size() &&
      stem.find_first_not_of("0123456789", dash + 1) == std::string::npos)
    stem.resize(dash);
  return stem;
}

void addPlain(const std::string& path, const std::string& manager, const std::string& name,
              PrefixCollector& collector) {
  FoundPrefix prefix;
  prefix.path = path;
  prefix.manager = manager;
  prefix.name = name;
  collector.add(std::move(prefix));
}

// Lutris: one YAML file per game; "game: prefix:" names the prefix. Whether the game is
// still installed is known when its "exe" is an absolute path.
void findLutrisPrefixes(const PrefixPlaces& places, PrefixCollector& collector) {
  for (const std::string& folder : {dataHome(places) + "/lutris/games", configHome(places) + "/lutris/games"}) {
    std::error_code ec;
    std::set<std::string> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->path().extension() == ".yml") files.insert(it->path().string());
    }
    for (const std::string& file : files) {
      const auto text = readManagerFile(file, collector);
      if (!text) continue;
      std::string error;
      const auto game = readLutrisGame(*text, error);
      if (!game) {
        collector.problem(file, error);
        continue;
      }
      FoundPrefix prefix;
      prefix.path = expandHome(game->prefix, places.home);
      if (prefix.path.empty()) continue;
      prefix.manager = "Lutris";
      prefix.name = game->name.empty() ? lutrisSlug(file) : game->name;
      const std::string exe = expandHome(game->exe, places.home);
      if (!exe.empty()) prefix.installed = fs::exists(exe, ec) ? ProgramInstalled::Yes : ProgramInstalled::No;
      collector.add(std::move(prefix));
    }
  }
}

// Bottles: every folder of its bottles folder, of the custom folder its data.yml names,
// and of the Flatpak's; the name is the bottle's own ("bottle.yml", Name).
void findBottles(const std::string& bottlesData, const PrefixPlaces& places, PrefixCollector& collector) {
  std::vector<std::string> folders = {bottlesData + "/bottles"};
  if (const auto text = readManagerFile(bottlesData + "/data.yml", collector)) {
    std::string error;
    const auto custom = readBottlesCustomPath(*text, error);
    if (!custom) collector.problem(bottlesData + "/data.yml", error);
    else if (const std::string path = expandHome(*custom, places.home); !path.empty()) folders.push_back(path);
  }
  for (const std::string& folder : folders) {
    for (const std::string& bottle : subFolders(folder)) {
      const std::string path = folder + "/" + bottle;
      std::string name = bottle;
      if (const auto text = readManagerFile(path + "/bottle.yml", collector)) {
        std::string error;
        const auto recorded = readBottleName(*text, error);
        if (!recorded) collector.problem(path + "/bottle.yml", error);
        else if (!recorded->empty()) name = *recorded;
      }
      addPlain(path, "Bottles", name, collector);
    }
  }
}

// PlayOnLinux and Heroic: one folder per prefix, named after the program; Heroic's
// Proton prefixes hold the prefix in "pfx".
void findNamedFolders(const std::string& folder, const std::string& manager, PrefixCollector& collector) {
  for (const std::string& name : subFolders(folder)) {
    const std::string path = folder + "/" + name;
    addPlain(isWinePrefix(path) ? path : path + "/pfx", manager, name, collector);
  }
}

}  // namespace

PrefixPlaces hostPrefixPlaces() {
  PrefixPlaces places;
  places.home = environment("HOME");
  if (places.home.empty()) {
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) places.home = user->pw_dir;
  }
  places.xdgDataHome = environment("XDG_DATA_HOME");
  places.xdgConfigHome = environment("XDG_CONFIG_HOME");
  places.winePrefix = environment("WINEPREFIX");
  return places;
}

PrefixScan findWinePrefixes(const PrefixPlaces& places) {
  PrefixCollector collector;
  if (!places.winePrefix.empty()) addPlain(places.winePrefix, "Wine", "", collector);
  if (places.home.empty()) return collector.take();
  addPlain(places.home + "/.wine", "Wine", "", collector);
  findSteamPrefixes(places, collector);
  findLutrisPrefixes(places, collector);
  findBottles(dataHome(places) + "/bottles", places, collector);
  findBottles(places.home + "/.var/app/com.usebottles.bottles/data/bottles", places, collector);
  findNamedFolders(places.home + "/.PlayOnLinux/wineprefix", "PlayOnLinux", collector);
  findNamedFolders(places.home + "/Games/Heroic/Prefixes", "Heroic", collector);
  return collector.take();
}

}  // namespace pgv::platform
