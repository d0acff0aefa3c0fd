// The stored schedule: what SaveSchedule writes and LoadSchedule reads back.

#include "engine/scheduler/Schedule.h"
#include "tests/scheduler/ScheduleFixture.h"

namespace pgv::test {
namespace {

// The seven schedule properties as text, so the object, the store and the expectations compare
// with one defaulted ==.
struct Fields {
  std::string type, day, date, hour, minutes, ampm, interval;
  bool operator==(const Fields&) const = default;
};

void assign(pgv::Schedule& s, const Fields& f) {
  s.setSchedule_Type(f.type);
  s.setDay(f.day);
  s.setSchedule_Date(f.date);
  s.setHour(f.hour);
  s.setMinutes(f.minutes);
  s.setAMPM(f.ampm);
  s.setInterval(f.interval);
}

Fields read(const pgv::Schedule& s) {
  return {s.Schedule_Type(), s.Day(), s.Schedule_Date(), s.Hour(), s.Minutes(), s.AMPM(), s.Interval()};
}

Fields stored() {
  auto value = [](const char* name) { return ScheduleTest::text(ScheduleTest::kScheduleKey, name).value_or("<none>"); };
  return {value("Type"), value("Day"), value("Date"), value("Hour"), value("Minutes"), value("AMPM"), value("Interval")};
}

// Lets gtest print a Fields when an EXPECT_EQ fails.
std::ostream& operator<<(std::ostream& os, const Fields& f) {
  return os << "[" << f.type << "|" << f.day << "|" << f.date << "|" << f.hour << "|" << f.minutes << "|" << f.ampm
            << "|" << f.interval << "]";
}

// Saving trims each stored field and pads a one-digit hour or minute, so "7" is stored as "07".
// The object keeps its untrimmed text, except that a one-digit hour or minute is replaced by its
// padded form: " 7 " becomes "07", while " 30 " stays as given.
TEST_F(ScheduleTest, SavingStoresTrimmedFieldsAndPadsOneDigitTimesInStoreAndObject) {
  struct Case {
    const char* name;
    Fields given;
    Fields inStore;
    Fields afterSave;  // the object's properties
  } cases[] = {
      {"one-digit hour and minute",
       {"DAILY", "Monday", "1", "7", "5", "AM", "2"},
       {"DAILY", "Monday", "1", "07", "05", "AM", "2"},
       {"DAILY", "Monday", "1", "07", "05", "AM", "2"}},
      {"two digits stay",
       {"WEEKLY", "friday", "", "17", "45", "PM", ""},
       {"WEEKLY", "friday", "", "17", "45", "PM", ""},
       {"WEEKLY", "friday", "", "17", "45", "PM", ""}},
      {"blanks around every field",
       {" MONTHLY ", " Friday ", " 5 ", " 7 ", " 30 ", " PM ", " 3 "},
       {"MONTHLY", "Friday", "5", "07", "30", "PM", "3"},
       {" MONTHLY ", " Friday ", " 5 ", "07", " 30 ", " PM ", " 3 "}},
      {"empty hour stays empty",
       {"Custom", "", "", "", "", "", "5"},
       {"Custom", "", "", "", "", "", "5"},
       {"Custom", "", "", "", "", "", "5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Schedule schedule;
    assign(schedule, c.given);
    schedule.SaveSchedule();
    EXPECT_EQ(stored(), c.inStore);
    EXPECT_EQ(read(schedule), c.afterSave);

    // A fresh object loaded from the store sees the trimmed, padded values.
    engine::Schedule loaded;
    loaded.LoadSchedule();
    EXPECT_EQ(read(loaded), c.inStore);
  }
}

TEST_F(ScheduleTest, LoadingWithoutAStoredScheduleEmptiesEveryFieldAndAMissingValueReadsEmpty) {
  engine::Schedule schedule;
  assign(schedule, {"DAILY", "Monday", "1", "08", "30", "PM", "2"});
  schedule.LoadSchedule();
  // Loading with no stored schedule does not create the key.
  EXPECT_FALSE(keyExists(kScheduleKey));
  EXPECT_EQ(read(schedule), Fields{});

  // Written by an older version: no AMPM, no Interval.
  setText(kScheduleKey, "Type", "Weekly");
  setText(kScheduleKey, "Hour", "9");
  // Filling every field with "x" shows that each value missing from the store is emptied, not
  // kept.
  assign(schedule, {"x", "x", "x", "x", "x", "x", "x"});
  schedule.LoadSchedule();
  EXPECT_EQ(read(schedule), (Fields{"Weekly", "", "", "9", "", "", ""})) << "a stored hour is read as it stands";
}

TEST_F(ScheduleTest, TheStoredScheduleSurvivesARestartOfTheMachine) {
  engine::Schedule schedule;
  assign(schedule, {"Custom", "", "", "15", "20", "PM", "2"});
  schedule.SaveSchedule();
  // The saved values must still be read back after the machine is reopened.
  machine.reopen();
  engine::Schedule loaded;
  loaded.LoadSchedule();
  EXPECT_EQ(read(loaded), (Fields{"Custom", "", "", "15", "20", "PM", "2"}));
  EXPECT_EQ(loaded.Profile(), "") << "the profile is never stored";
}

}  // namespace
}  // namespace pgv::test
