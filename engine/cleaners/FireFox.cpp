// FireFox: profile discovery through profiles.ini, and the profile files.

#include "engine/cleaners/FireFox.h"

#include "engine/cleaners/CleanerPaths.h"
#include "engine/cleaners/CleanerShred.h"
#include "engine/services/INI.h"
#include "engine/services/cRegistry.h"
#include "engine/shredder/Shredder.h"

namespace pgv::engine {
namespace {

// True when a relative profile path climbs out of the folder it is relative to.
bool climbsOut(std::string_view relative) {
  std::size_t start = 0;
  while (start <= relative.size()) {
    const std::size_t end = std::min(relative.find_first_of("\\/", start), relative.size());
    std::string_view part = relative.substr(start, end - start);
    while (!part.empty() && (part.back() == ' ' || part.back() == '.') && part != "..") part.remove_suffix(1);
    if (part == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

FireFox::FireFox() {
  cRegistry reg;
  reg.setListener(&relay_);
  const std::optional<std::string> firefox = pathUnder(shellFolderValue(reg, "AppData"), "\\Mozilla\\Firefox");
  if (!firefox || !safeToClean(*firefox + "\\profiles.ini")) return;
  INI ini;
  const std::string relative = ini.GetFromINI(*firefox + "\\profiles.ini", "Profile0", "Path");
  // No Path means no profile: the Firefox folder itself is none. A Path that climbs out
  // of the Firefox folder ("..\..") could name any folder of the drive.
  if (isBlank(relative) || climbsOut(relative)) return;
  // The value is appended as it stands, forward slashes included: Windows takes both.
  profile_ = *firefox + "\\" + relative;
}

std::optional<std::string> FireFox::inProfile(const char* suffix) const { return pathUnder(profile_, suffix); }

Variant FireFox::Delete_History() {
  // A plain delete: history.dat is not shredded and leaves no log line.
  deleteFileAt(inProfile("\\history.dat"));
  return {};
}

Variant FireFox::Delete_Cache() {
  Shredder sh;
  sh.setListener(&relay_);
  shredFolderAt(sh, inProfile("\\cache"), true);
  return {};
}

Variant FireFox::Delete_Bookmarks() {
  Shredder sh;
  sh.setListener(&relay_);
  shredFileAt(sh, inProfile("\\bookmarks.html"));
  shredFileAt(sh, inProfile("\\bookmarks.bak"));
  return {};
}

Variant FireFox::Delete_Cookies() {
  Shredder sh;
  sh.setListener(&relay_);
  shredFileAt(sh, inProfile("\\cookies.txt"));
  return {};
}

}  // namespace pgv::engine
