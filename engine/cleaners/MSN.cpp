// MSN: received files and the per-account settings key.

#include "engine/cleaners/MSN.h"

#include "engine/cleaners/CleanerPaths.h"
#include "engine/cleaners/CleanerShred.h"
#include "engine/services/ModuleHelpers.h"
#include "engine/services/cRegistry.h"
#include "engine/shredder/Shredder.h"
#include "platform/SystemInfo.h"

namespace pgv::engine {
namespace {

constexpr const char* kMessenger = "Software\\Microsoft\\MSNMessenger";

}  // namespace

std::int32_t MSN::CleanMSNAccountSettings() {
  cRegistry reg;
  reg.setListener(&relay_);
  reg.setClassKey(HKEY_CURRENT_USER);
  reg.setSectionKey(std::string(kMessenger) + "\\PerPassportSettings");
  // The plain deletion: a key that still has subkeys stays.
  reg.DeleteKey();
  return 0;
}

std::int32_t MSN::CleanMSNRecivedFolder() {
  std::string folder;
  {
    cRegistry reg;
    reg.setListener(&relay_);
    folder = reg.ValueEx(HKEY_CURRENT_USER, kMessenger, "FtReceiveFolder", REG_SZ, Variant(std::string())).toText();
  }
  std::optional<std::string> received;
  if (folder.empty()) {
    const bool ntFamily = PlatformFamily() == 1;
    const std::string base = ntFamily ? SpecialFolder(platform::csidl::Personal) : WindowsFolder();
    received = pathUnder(base, "\\My Received Files");
  } else {
    received = pathUnder(folder, "");
  }
  // A local shredder: its files reach the day's log file, not this ShowLog.
  Shredder sh;
  shredFolderAt(sh, received, true);
  return 0;
}

}  // namespace pgv::engine
