#pragma once
// What a scheduled run does: one row per check box, in the order the run goes through
// them, with the cleaner call for an option that is on and, where there is one, for an
// option that is off. The engine objects of one run are created together before the
// first row and released after the last.

#include <memory>
#include <span>
#include <string_view>

#include "engine/api/AOL.h"
#include "engine/api/FireFox.h"
#include "engine/api/ICQ.h"
#include "engine/api/IE.h"
#include "engine/api/Misc_Functions.h"
#include "engine/api/MSN.h"
#include "engine/api/Netscape.h"
#include "engine/api/Office.h"
#include "engine/api/Opera.h"
#include "engine/api/YahooMessenger.h"

namespace pgv::engine {

// The engine objects of one scheduled run, in the order they are created. One that could
// not be created stays null, and the options that need it are skipped.
struct ScheduledRunEngines {
  std::unique_ptr<pgv::Misc_Functions> misc;
  std::unique_ptr<pgv::IE> ie1;
  std::unique_ptr<pgv::Netscape> NS;
  std::unique_ptr<pgv::FireFox> ff;
  std::unique_ptr<pgv::Opera> op;
  std::unique_ptr<pgv::AOL> ao;
  std::unique_ptr<pgv::Office> off;
  std::unique_ptr<pgv::MSN> msn1;
  std::unique_ptr<pgv::YahooMessenger> ya;
  std::unique_ptr<pgv::ICQ> icq1;

  // Creates every object that the library can create and lets log listen to each.
  void createAll(LogListener* log);
};

// The stored state of one option: on ("true" or "1"), off ("false" or "0") or neither.
enum class OptionState { On, Off, Neither };
OptionState optionState(std::string_view storedText);

// One check box of a scheduled run. A call throws to fail; the run skips it.
using ScheduledCall = void (*)(ScheduledRunEngines& engines);
struct ScheduledOption {
  std::string_view checkBox;       // value name under the profile's CheckBoxes
  ScheduledCall whenOn = nullptr;
  ScheduledCall whenOff = nullptr;  // null: an option that is off calls nothing
};

// Every option of a scheduled run, in run order.
std::span<const ScheduledOption> scheduledOptions();

}  // namespace pgv::engine
