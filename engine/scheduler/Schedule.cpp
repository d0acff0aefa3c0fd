// The Schedule class.

#include "engine/scheduler/Schedule.h"

#include "engine/scheduler/ScheduledOptions.h"
#include "engine/services/SkipFailure.h"
#include "engine/services/TextHelpers.h"
#include "engine/services/cRegistry.h"

namespace pgv::engine {
namespace {

// The stored fields in the order they are written and read, each with its property.
struct StoredField {
  // Save and Load both walk this table, so each value name always pairs with the same getter and
  // setter, and the fields are written and read in the same order.
  const char* valueName;
  std::string (pgv::Schedule::*get)() const;
  void (pgv::Schedule::*set)(const std::string&);
};
constexpr StoredField kFields[] = {
    {"Type", &pgv::Schedule::Schedule_Type, &pgv::Schedule::setSchedule_Type},
    {"Day", &pgv::Schedule::Day, &pgv::Schedule::setDay},
    {"Date", &pgv::Schedule::Schedule_Date, &pgv::Schedule::setSchedule_Date},
    {"Hour", &pgv::Schedule::Hour, &pgv::Schedule::setHour},
    {"Minutes", &pgv::Schedule::Minutes, &pgv::Schedule::setMinutes},
    {"AMPM", &pgv::Schedule::AMPM, &pgv::Schedule::setAMPM},
    {"Interval", &pgv::Schedule::Interval, &pgv::Schedule::setInterval},
};

// An hour or minute of one digit gets its leading zero.
std::string withLeadingZero(const std::string& value) {
  // Only a value of one digit after trimming is changed: " 7 " becomes "07". Any other value, "12"
  // or "" included, comes back as given, untrimmed.
  const std::string trimmed = trimBlanks(value);
  return trimmed.size() == 1 ? "0" + trimmed : value;
}

// Every stored field is a REG_SZ value under kScheduleKey in HKEY_CURRENT_USER, and an empty
// string is the default when a value is missing.
cRegistry scheduleKey() {
  cRegistry reg;
  reg.setClassKey(HKEY_CURRENT_USER);
  reg.setSectionKey(Schedule::kScheduleKey);
  reg.setValueType(REG_SZ);
  reg.setDefault(Variant(std::string()));
  return reg;
}

// A profile name is one key name: an empty name or one with a backslash names no
// profile, and a run for it cleans nothing.
bool isProfileKeyName(const std::string& profile) {
  return !profile.empty() && profile.find('\\') == std::string::npos;
}

}  // namespace

void Schedule::Relay::ShowLog(const std::string& Msg) {
  if (owner_.listener_) owner_.listener_->AddToLog(Msg);
}

Variant Schedule::SaveSchedule() {
  // Padding happens before writing and also updates the object itself, so after a save Hour() and
  // Minutes() return the two-digit text.
  hour_ = withLeadingZero(hour_);
  minutes_ = withLeadingZero(minutes_);
  cRegistry reg = scheduleKey();
  for (const StoredField& field : kFields) {
    // Each field is written in its own guarded call, so a failed write loses only that field and
    // the rest are still saved.
    skipFailure([&] {
      reg.setValueKey(field.valueName);
      reg.setValue(Variant(trimBlanks((this->*field.get)())));
    });
  }
  return {};
}

Variant Schedule::LoadSchedule() {
  cRegistry reg = scheduleKey();
  for (const StoredField& field : kFields) {
    std::string value;
    skipFailure([&] {
      reg.setValueKey(field.valueName);
      value = reg.Value().toText();
    });
    (this->*field.set)(value);
  }
  return {};
}

std::string Schedule::storedCheckBox(std::string_view checkBox) const {
  std::string value;
  skipFailure([&] {
    cRegistry reg;
    value = reg.ValueEx(HKEY_CURRENT_USER, "Software\\vuzaz2\\Settings\\" + profile_ + "\\CheckBoxes",
                        std::string(checkBox), REG_SZ, Variant(std::string()))
                .toText();
  });
  return value;
}

Variant Schedule::RunSchedule() {
  // This check comes before the profile is put into the CheckBoxes key path, so an empty name or
  // one with a backslash never reaches the registry.
  if (!isProfileKeyName(profile_)) return {};
  ScheduledRunEngines engines;
  // The objects are created once for the whole run and released when engines goes out of scope at
  // the return.
  engines.createAll(&relay_);
  for (const ScheduledOption& option : scheduledOptions()) {
    const OptionState state = optionState(storedCheckBox(option.checkBox));
    // A box stored as neither state calls nothing, and a box that is off calls nothing when its
    // option has no whenOff.
    const ScheduledCall call = state == OptionState::On    ? option.whenOn
                               : state == OptionState::Off ? option.whenOff
                                                           : nullptr;
    if (!call) continue;
    // A listener that throws does not keep the option from running.
    if (listener_) skipFailure([&] { listener_->OptionStarting(std::string(option.checkBox)); });
    // A failed call is skipped, including the throw from engineIn when the needed object could not
    // be created.
    skipFailure([&] { call(engines); });
  }
  return {};
}

}  // namespace pgv::engine
