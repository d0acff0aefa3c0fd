// The schedule command and the stored schedule at start-up.

#include "commands/ScheduleCommands.h"

#include <vector>

#include "commands/ScheduleDue.h"
#include "engine/api/Schedule.h"
#include "engine/services/SkipFailure.h"
#include "engine/services/cRegistry.h"
#include "shell/Arguments.h"
#include "shell/MainWindow.h"
#include "shell/Program.h"
#include "shell/Settings.h"

namespace pgv::shell {
namespace {

// The schedule's stored values are read from this key under HKEY_CURRENT_USER.
constexpr const char* kScheduleKey = "Software\\vuzaz2\\schedule";

// "AM" when the AM flag is set, then "PM" when the PM flag is (PM wins); "" for neither.
std::string halfOfDay(const std::string& amFlag, const std::string& pmFlag) {
  std::string half;
  if (trimBlanks(amFlag) == "true") half = "AM";
  // Checked after AM, so when both flags are "true" the result is "PM".
  if (trimBlanks(pmFlag) == "true") half = "PM";
  return half;
}

std::string storedValue(const char* name) {
  engine::cRegistry reg;
  // A missing value reads as the empty text given as the default.
  return reg.ValueEx(engine::HKEY_CURRENT_USER, kScheduleKey, name, engine::REG_SZ, Variant(std::string())).toText();
}

}  // namespace

Flow saveScheduleOptions(Program& program, std::string_view, const std::string& args) {
  std::vector<std::string> f = splitText(args, ',');
  // Missing fields become empty strings, and fields past the eighth are ignored.
  f.resize(8);
  // "CUSTOM" anywhere in args counts, not only in the type field.
  const bool custom = upperText(args).find("CUSTOM") != std::string::npos;
  auto sc = program.engine.create<pgv::Schedule>();
  if (custom) {
    // A custom schedule's hour and minute come from the clock at the moment of saving; f[3] and
    // f[4] are ignored.
    const platform::LocalTime now = program.platform.clock().now();
    sc->setSchedule_Type("Custom");
    sc->setHour(std::to_string(now.hour));
    sc->setMinutes(std::to_string(now.minute));
  } else {
    sc->setSchedule_Type(f[0]);
    sc->setHour(f[3]);
    sc->setMinutes(f[4]);
  }
  sc->setDay(f[1]);
  sc->setSchedule_Date(f[2]);
  sc->setAMPM(halfOfDay(f[5], f[6]));
  sc->setInterval(trimBlanks(f[7]));
  engine::skipFailure([&] { sc->SaveSchedule(); });
  program.state.ScheduleActive =
      upperText(args).find("NONE") == std::string::npos && isRunningScheduleType(sc->Schedule_Type());
  // The check boxes are saved even when SaveSchedule failed.
  engine::skipFailure([&] { program.settings->saveCheckBoxes(); });
  return Flow::Continue;
}

void armStoredSchedule(Program& program) {
  auto sc = program.engine.create<pgv::Schedule>();
  sc->LoadSchedule();
  program.state.ScheduleActive = isRunningScheduleType(sc->Schedule_Type());
}

void sendStoredSchedule(Program& program) {
  platform::SkinControl& fl1 = program.main->skin();
  auto send = [&](const char* variable, const std::string& value) {
    // Each variable is sent on its own, so one failure does not stop the others.
    engine::skipFailure([&] { fl1.SetVariable(variable, value); });
  };
  const std::string hour = storedValue("Hour");
  const std::string minutes = storedValue("Minutes");
  const std::string half = storedValue("AMPM");
  send("_root.TypeOfSchedule", storedValue("Type"));
  send("_root.CurrentDayName", storedValue("Day"));
  send("_root.CurrentDayNumber", storedValue("Date"));
  // An empty stored hour is shown as "12" and an empty minute as "00".
  send("_root.CurrentHour", hour.empty() ? "12" : hour);
  send("_root.CurrentMinute", minutes.empty() ? "00" : minutes);
  // Only the half of the day that is stored is sent; neither flag is sent for an empty or other
  // value.
  if (half == "AM") send("_root.CurrentAm", "1");
  if (half == "PM") send("_root.CurrentPm", "1");
  send("_root.CurrentCustom", storedValue("Interval"));
}

}  // namespace pgv::shell
