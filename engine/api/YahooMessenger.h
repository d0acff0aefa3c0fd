#pragma once
// The YahooMessenger class of the engine library: Yahoo Messenger's pager log and its
// stored profiles. Its ShowLog event carries the registry items it deletes; the files
// it shreds go to the day's log file only.

#include <string>

#include "engine/api/ClassIds.h"
#include "engine/api/EngineObject.h"
#include "engine/api/LogListener.h"
#include "engine/api/Variant.h"

namespace pgv {

class YahooMessenger : public EngineObject {
 public:
  static constexpr const ClassId& kClassId = classid::YahooMessenger;

  // The ShowLog event; null stops it.
  virtual void setListener(LogListener* listener) = 0;

  // Shreds "messenger\YPager.log" of the installation folder (HKLM
  // "SOFTWARE\Yahoo\Essentials" "mainDir", else the first entry of the Windows drive's
  // program folder whose name contains "yahoo"). Raises EngineError and removes nothing
  // when there is no installation folder.
  virtual Variant CleanYahooPager() = 0;
  // Removes the stored profiles: two registry trees, the Messenger "Profiles" folder of
  // the Windows drive's program folder, and the "Yahoo! User ID" value.
  virtual Variant CleanYahooProfiles() = 0;

  // What the last CleanYahooPager used.
  virtual std::string InstallationFolder() = 0;
  virtual std::string PagerLogPath() = 0;
};

}  // namespace pgv
