// The due rules of the stored schedule.

#include "commands/ScheduleDue.h"

#include <array>
#include <cctype>
#include <climits>

#include "shell/Arguments.h"

namespace pgv::shell {
namespace {

// Indexed by LocalTime::dayOfWeek, with 0 for Sunday.
constexpr std::array<const char*, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

// 7 gives "07" and 12 gives "12", matching the stored two-digit fields.
std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

bool customDue(const ScheduleFields& s, const platform::LocalTime& now) {
  const long h = leadingNumber(s.hour);
  const long i = leadingNumber(s.interval);
  const long m = leadingNumber(s.minutes);
  // Rejects a zero interval, which would make the remainder below divide by zero, and negative
  // intervals.
  if (i <= 0) return false;
  // With h=8, i=3, m=15 the schedule is due at 11:15 and 14:15, and also at 5:15, since (5-8)%3 is
  // 0. It is never due at 8:15.
  return now.hour != h && (now.hour - h) % i == 0 && now.minute == m;
}

}  // namespace

bool isRunningScheduleType(const std::string& type) {
  const std::string upper = upperText(type);
  return upper == "DAILY" || upper == "WEEKLY" || upper == "MONTHLY" || upper == "CUSTOM";
}

long leadingNumber(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  long value = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    // Accumulation stops before it could overflow, and the remaining digits are ignored.
    if (value > (LONG_MAX - 9) / 10) break;  // an absurd number stays large, never wraps
    value = value * 10 + (text[at] - '0');
  }
  return negative ? -value : value;
}

bool isScheduleDue(const ScheduleFields& s, const platform::LocalTime& now) {
  const std::string type = upperText(s.type);
  const std::string hh = twoDigits(now.hour);
  const std::string mm = twoDigits(now.minute);
  if (type == "MONTHLY") {
    // The day has no leading zero, so Date "5" matches the 5th but "05" never does.
    return std::to_string(now.day) == s.date && hh + ":" + mm == upperText(s.hour + ":" + s.minutes);
  }
  if (type == "WEEKLY") {
    // The range check keeps a bad dayOfWeek from indexing outside kWeekdays; such a day is never
    // due.
    const bool today = now.dayOfWeek >= 0 && now.dayOfWeek < 7 && upperText(s.day) == upperText(kWeekdays[now.dayOfWeek]);
    return today && hh == s.hour && mm == s.minutes;
  }
  if (type == "DAILY") return hh == s.hour && mm == s.minutes;
  if (type == "CUSTOM") return customDue(s, now);
  return false;
}

}  // namespace pgv::shell
