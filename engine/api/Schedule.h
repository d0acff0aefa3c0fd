#pragma once
// The Schedule class of the engine library: the one stored schedule of the user and the
// unattended run of a profile's cleaning choices.
//
// Stored form: HKEY_CURRENT_USER\Software\vuzaz2\schedule, one string value per field:
// "Type", "Day", "Date", "Hour", "Minutes", "AMPM", "Interval". Profile is not stored; the
// caller sets it before every run.
//
// RunSchedule reads the check boxes stored for Profile (value name = skin variable such as
// "_root.IE_HI", under HKEY_CURRENT_USER\Software\vuzaz2\Settings\<Profile>\CheckBoxes)
// and calls the cleaner operation of every option that is on, target by target: Windows
// (with its four tweaks, which a run only ever switches on), Internet Explorer, Netscape,
// Firefox, Opera, AOL, Office, MSN Messenger, Yahoo Messenger, ICQ. An option is on when
// its stored text is exactly "true" or "1" and off when it is exactly "false" or "0";
// anything else (also "True" or a missing value) is neither.
// Internet Explorer's AutoComplete option means what the tick box means: on switches
// AutoComplete off, off switches it on, neither leaves it alone.
//
// Failures: every step that fails is skipped and the run goes on; nothing is reported
// beyond what the cleaners log. A profile without stored check boxes cleans nothing.

#include <string>

#include "engine/api/ClassIds.h"
#include "engine/api/EngineObject.h"
#include "engine/api/Variant.h"

namespace pgv {

// The events of a Schedule.
class ScheduleListener {
 public:
  virtual ~ScheduleListener() = default;
  // Every log message of a scheduled run: what the cleaners raise as ShowLog, unchanged.
  virtual void AddToLog(const std::string& Msg) = 0;
  // Raised by RunSchedule just before the cleaner call of one option, with the option's
  // check-box name ("_root.IE_HI"): the AddToLog messages that follow, up to the next
  // OptionStarting or the end of the run, belong to that option.
  virtual void OptionStarting(const std::string& checkBox) { (void)checkBox; }
};

class Schedule : public EngineObject {
 public:
  static constexpr const ClassId& kClassId = classid::Schedule;

  // The events; null stops them.
  virtual void setListener(ScheduleListener* listener) = 0;

  // "DAILY", "WEEKLY", "MONTHLY" or "CUSTOM" in any letter case; anything else ("NONE")
  // is no schedule.
  virtual std::string Schedule_Type() const = 0;
  virtual void setSchedule_Type(const std::string& value) = 0;
  // Weekly: the English weekday name ("Friday"), any letter case.
  virtual std::string Day() const = 0;
  virtual void setDay(const std::string& value) = 0;
  // Monthly: the day of the month without leading zero ("5").
  virtual std::string Schedule_Date() const = 0;
  virtual void setSchedule_Date(const std::string& value) = 0;
  // The hour of the 24-hour clock as two digits ("08"); custom: the start hour.
  virtual std::string Hour() const = 0;
  virtual void setHour(const std::string& value) = 0;
  // The minute as two digits ("05").
  virtual std::string Minutes() const = 0;
  virtual void setMinutes(const std::string& value) = 0;
  // "AM", "PM" or "": what the user picked; shown again, never used to decide a run.
  virtual std::string AMPM() const = 0;
  virtual void setAMPM(const std::string& value) = 0;
  // Custom: the repeat interval in whole hours.
  virtual std::string Interval() const = 0;
  virtual void setInterval(const std::string& value) = 0;
  // The profile whose stored check boxes a run uses.
  virtual std::string Profile() const = 0;
  virtual void setProfile(const std::string& value) = 0;

  // Stores the fields, each without blanks at both ends; a one-digit Hour or Minutes gets
  // a leading zero, in the stored value and in the property. A value that cannot be
  // written keeps its old stored value.
  virtual Variant SaveSchedule() = 0;
  // Sets the fields from the stored values; a missing key or value gives "".
  virtual Variant LoadSchedule() = 0;
  // Cleans what the check boxes stored for Profile select (see the top of this file),
  // raising OptionStarting before each call and AddToLog for every log message.
  virtual Variant RunSchedule() = 0;
};

}  // namespace pgv
