// The due rules on their own: what the stored fields of older versions and unusable
// fields give.

#include <gtest/gtest.h>

#include "commands/ScheduleDue.h"

namespace pgv::test {
namespace {

// Builds a time on one fixed day at the given hour and minute, with zero seconds. The weekday is
// set apart from the date fields, and the THURSDAY case relies on it.
platform::LocalTime at(int hour, int minute) {
  platform::LocalTime t{2026, 12, 10, 10, hour, minute, 0, 0};
  t.dayOfWeek = 4;  // Thursday
  return t;
}

// The fields are type, day, date, hour, minute and interval as stored, and the type matches in any
// letter case. Custom, starting at 3:20 every 2 hours: 5:20 and 1:20 are due, but 3:20 is not. A
// stored hour of 8 never matches 08. A leading number such as "2 hours" counts, while 0, a
// negative value or no number never fires.
TEST(ScheduleDueTest, StoredFieldsAreReadAsTheyStand) {
  struct Case {
    const char* name;
    shell::ScheduleFields fields;
    int hour, minute;
    bool due;
  } cases[] = {
      {"custom start hour of an older version", {"CUSTOM", "", "", "3", "20", "2"}, 5, 20, true},
      {"... not in its start hour", {"custom", "", "", "3", "20", "2"}, 3, 20, false},
      {"... hours before it", {"Custom", "", "", "3", "20", "2"}, 1, 20, true},
      {"custom interval 0", {"Custom", "", "", "3", "20", "0"}, 5, 20, false},
      {"custom interval not a number", {"Custom", "", "", "3", "20", "every"}, 5, 20, false},
      {"custom interval with text after it", {"Custom", "", "", "3", "20", "2 hours"}, 5, 20, true},
      {"custom negative interval", {"Custom", "", "", "3", "20", "-2"}, 5, 20, false},
      {"daily without leading zero", {"DAILY", "", "", "8", "30", ""}, 8, 30, false},
      {"daily in small letters", {"daily", "", "", "08", "30", ""}, 8, 30, true},
      {"weekly in capitals", {"WEEKLY", "THURSDAY", "", "08", "30", ""}, 8, 30, true},
      {"monthly without a date", {"Monthly", "", "", "08", "30", ""}, 8, 30, false},
      {"monthly time compared upper-cased", {"Monthly", "", "10", "08", "30", ""}, 8, 30, true},
      {"none", {"NONE", "", "", "08", "30", "1"}, 8, 30, false},
      {"empty", {"", "", "", "", "", ""}, 0, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(shell::isScheduleDue(c.fields, at(c.hour, c.minute)), c.due) << c.name;
}

}  // namespace
}  // namespace pgv::test
