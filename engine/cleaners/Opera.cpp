// Opera: cache, cookies and history.

#include "engine/cleaners/Opera.h"

#include "engine/cleaners/CleanerPaths.h"
#include "engine/cleaners/CleanerShred.h"
#include "engine/services/OS.h"
#include "engine/services/cRegistry.h"
#include "engine/shredder/Shredder.h"

namespace pgv::engine {

Opera::Opera() {
  std::optional<std::string> profile;
  // On Windows XP the profile lies below the user's AppData shell folder; on any other system it
  // is looked for below Program Files on the Windows drive.
  if (OS().OperatingSystem() == System_Windows_XP) {
    cRegistry reg;
    reg.setListener(&relay_);
    profile = pathUnder(shellFolderValue(reg, "AppData"), "\\Opera\\Opera\\profile");
  } else {
    profile = pathUnder(windowsDrive(), "\\Program Files\\Opera\\profile");
  }
  // When the base folder is missing, profile_ stays empty, as profileFolder() reports.
  if (profile) profile_ = *profile;
}

std::optional<std::string> Opera::inProfile(const char* suffix) const { return pathUnder(profile_, suffix); }

Variant Opera::CleanCache() {
  Shredder sh;
  // relay_ forwards the shredder's events to the listener given through setListener.
  sh.setListener(&relay_);
  shredFolderAt(sh, inProfile("\\cache4"), true);
  return {};
}

Variant Opera::CleanCookies() {
  Shredder sh;
  sh.setListener(&relay_);
  shredFileAt(sh, inProfile("\\cookies4.dat"));
  return {};
}

Variant Opera::CleanHistory() {
  Shredder sh;
  sh.setListener(&relay_);
  shredFileAt(sh, inProfile("\\global.dat"));
  return {};
}

}  // namespace pgv::engine
