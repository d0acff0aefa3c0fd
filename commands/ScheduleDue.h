#pragma once
// When the stored schedule is due: the rules the schedule timer checks every second.
//
// With H and M the current hour (0..23) and minute, and two-digit numbers written with a
// leading zero below 10 (text comparisons are exact unless stated):
//   MONTHLY  the day of the month without leading zero equals Date, and "HH:MM" equals
//            Hour + ":" + Minutes upper-cased
//   WEEKLY   Day equals today's English weekday name, both upper-cased; HH equals Hour;
//            MM equals Minutes
//   DAILY    HH equals Hour; MM equals Minutes
//   CUSTOM   with h, i, m the numbers Hour, Interval, Minutes begin with (0 when none):
//            H is not h, H - h is a whole multiple of i (also below h), and M is m. An
//            interval that is not a positive number is never due.
// Types compare without regard to letter case; any other type is never due.

#include <string>

#include "platform/Clock.h"

namespace pgv::shell {

// The stored fields the rules read.
struct ScheduleFields {
  std::string type;
  std::string day;
  std::string date;
  std::string hour;
  std::string minutes;
  std::string interval;
};

// Whether the type is one of the four that run ("DAILY", "WEEKLY", "MONTHLY", "CUSTOM").
bool isRunningScheduleType(const std::string& type);

bool isScheduleDue(const ScheduleFields& schedule, const platform::LocalTime& now);

// The number a text begins with (blanks before it skipped, an optional sign); 0 when none.
long leadingNumber(const std::string& text);

}  // namespace pgv::shell
