// YahooMessenger: the pager log and the stored profiles.

#include "engine/cleaners/YahooMessenger.h"

#include "engine/cleaners/CleanerPaths.h"
#include "engine/cleaners/CleanerShred.h"
#include "engine/cleaners/InstallationFolder.h"
#include "engine/services/System.h"
#include "engine/services/cRegistry.h"
#include "engine/shredder/Shredder.h"

namespace pgv::engine {
namespace {

constexpr const char* kSource = "PGVX.YahooMessenger";
constexpr const char* kPagerLog = "\\messenger\\YPager.log";

}  // namespace

Variant YahooMessenger::CleanYahooPager() {
  {
    cRegistry reg;
    reg.setListener(&relay_);
    installationFolder_ =
        reg.ValueEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Yahoo\\Essentials", "mainDir", REG_SZ, Variant(std::string()))
            .toText();
  }
  if (isBlank(installationFolder_)) installationFolder_ = searchInstallationFolder("yahoo", kSource);
  pagerLog_ = installationFolder_ + kPagerLog;
  // A local shredder: the file reaches the day's log file, not this ShowLog.
  Shredder sh;
  shredFileAt(sh, pathUnder(installationFolder_, kPagerLog));
  return {};
}

Variant YahooMessenger::CleanYahooProfiles() {
  cRegistry reg;
  reg.setListener(&relay_);
  reg.del_reg_sub("HKEY_CURRENT_USER\\Software\\Yahoo\\Profiles");
  reg.del_reg_sub("HKEY_CURRENT_USER\\Software\\Yahoo\\pager\\profiles");
  // The Windows drive's root with its backslash ("C:\"), then the Messenger profiles.
  const std::string root = System().getWDirectory().substr(0, 3);
  Shredder sh;
  shredFolderAt(sh, pathUnder(root, "Program Files\\Yahoo!\\Messenger\\Profiles"), false);
  reg.setClassKey(HKEY_CURRENT_USER);
  reg.setSectionKey("Software\\Yahoo\\pager");
  reg.setValueKey("Yahoo! User ID");
  reg.DeleteValue();
  return {};
}

}  // namespace pgv::engine
