// The stored schedule end to end: the program on a fake clock, its Timer2 ticked by hand,
// and a profile whose stored choice removes a file that the test puts back after every run.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "tests/shell/ShellFixture.h"

namespace pgv::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCheckBoxes = "Software\\vuzaz2\\Settings\\Home\\CheckBoxes";

// "2026-12-10T08:30:00" for day 0 or 1 of a sweep that starts on startDate.
std::string isoTime(const std::string& date, int hour, int minute, int second = 0) {
  char text[32];
  std::snprintf(text, sizeof text, "%sT%02d:%02d:%02d", date.c_str(), hour, minute, second);
  return text;
}

class ScheduleTimerTest : public ShellTest {
 protected:
  ScheduleTimerTest() {
    setUserValue(std::string(kPerUser) + "\\Lang", "Lang", "English");
    // The profile's one choice: the Windows log files.
    setUserValue(kCheckBoxes, "_root.WIN_CWLF", "1");
  }

  std::string trace() const { return machine() + "/drive_c/WINDOWS/scheduled.log"; }
  void putTrace() const {
    if (!fs::exists(trace())) std::ofstream(trace()) << "scheduled run trace";
  }

  // Starts on the profile at the given time and saves a schedule through the skin.
  std::unique_ptr<SkinSession> startWithSchedule(const std::string& at, const std::string& args) {
    auto session = start({"--clock", at});
    session->untilIdle();
    session->command("profiles", "IDC_FS_PROFILE", "Home");
    session->untilIdle();
    session->command("mainfrm", "IDC_FS_SAVESCHEDULEOPTIONS", args);
    Events saved = session->untilIdle();
    EXPECT_EQ(lastEvent(saved), Json({{"ev", "idle"}, {"waiting", "msgboxWindow"}}));
    session->command("msgboxWindow", en::kDone, en::kOk);
    session->untilIdle();
    return session;
  }

  // Sets the clock and ticks Timer2 in one go; the events up to the idle.
  static Events tickAt(SkinSession& session, const std::string& time) {
    session.sendLines({Json({{"clock", time}}).dump(), Json({{"tick", "Timer2"}}).dump()});
    return session.untilIdle();
  }

  // Every minute of two days from date: the minutes ("day HH:MM") in which a tick ran the
  // schedule. A second tick later in each such minute must not run it again.
  std::set<std::string> firingMinutesOverTwoDays(SkinSession& session, const std::string& date0,
                                                 const std::string& date1) {
    std::set<std::string> fired;
    for (const std::string& date : {date0, date1}) {
      for (int hour = 0; hour < 24; ++hour) {
        for (int minute = 0; minute < 60; ++minute) {
          putTrace();
          tickAt(session, isoTime(date, hour, minute));
          if (fs::exists(trace())) continue;
          char name[32];
          std::snprintf(name, sizeof name, "%s %02d:%02d", date.c_str(), hour, minute);
          fired.insert(name);
          putTrace();
          tickAt(session, isoTime(date, hour, minute, 30));
          EXPECT_TRUE(fs::exists(trace())) << "ran twice in " << name;
        }
      }
    }
    return fired;
  }
};

std::set<std::string> at(const std::string& date, std::initializer_list<int> hours, int minute) {
  std::set<std::string> out;
  for (int hour : hours) {
    char name[32];
    std::snprintf(name, sizeof name, "%s %02d:%02d", date.c_str(), hour, minute);
    out.insert(name);
  }
  return out;
}

std::set<std::string> both(std::set<std::string> a, const std::set<std::string>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TEST_F(ScheduleTimerTest, EachScheduleRunsInExactlyItsDueMinutesOverTwoDays) {
  struct Case {
    const char* name;
    const char* savedAt;  // the clock when the schedule is saved
    const char* args;     // the skin's schedule command
    const char* day0;     // the two days swept
    const char* day1;
    std::set<std::string> expected;
  };
  const std::string d10 = "2026-12-10";  // a Thursday
  const std::string d11 = "2026-12-11";  // a Friday
  const Case cases[] = {
      {"daily at 08:30, every day", "2026-12-09T12:00:00", "Daily,Monday,1,08,30,true,false,1", "2026-12-10",
       "2026-12-11", both(at(d10, {8}, 30), at(d11, {8}, 30))},
      {"weekly on friday", "2026-12-09T12:00:00", "Weekly,friday,1,08,30,true,false,1", "2026-12-10", "2026-12-11",
       at(d11, {8}, 30)},
      {"weekly on Fri: no weekday", "2026-12-09T12:00:00", "Weekly,Fri,1,08,30,true,false,1", "2026-12-10",
       "2026-12-11", {}},
      {"monthly on 5", "2026-12-01T12:00:00", "Monthly,Monday,5,17,45,false,true,1", "2026-12-04", "2026-12-05",
       at("2026-12-05", {17}, 45)},
      {"monthly on 05: days have no leading zero", "2026-12-01T12:00:00", "Monthly,Monday,05,17,45,false,true,1",
       "2026-12-04", "2026-12-05", {}},
      {"monthly on 31 in a 30-day month", "2026-11-01T12:00:00", "Monthly,Monday,31,00,00,true,false,1",
       "2026-11-30", "2026-12-01", {}},
      {"custom every 2 hours saved at 15:20", "2026-12-09T15:20:10", "Custom,Monday,1,03,20,false,true,2",
       "2026-12-10", "2026-12-11",
       both(at(d10, {1, 3, 5, 7, 9, 11, 13, 17, 19, 21, 23}, 20), at(d11, {1, 3, 5, 7, 9, 11, 13, 17, 19, 21, 23}, 20))},
      {"custom every 2 hours saved at 10:20", "2026-12-09T10:20:00", "Custom,Monday,1,10,20,true,false,2",
       "2026-12-10", "2026-12-11",
       both(at(d10, {0, 2, 4, 6, 8, 12, 14, 16, 18, 20, 22}, 20), at(d11, {0, 2, 4, 6, 8, 12, 14, 16, 18, 20, 22}, 20))},
      {"custom every 5 hours saved at 00:05", "2026-12-09T00:05:00", "Custom,Monday,1,00,05,true,false,5",
       "2026-12-10", "2026-12-11", both(at(d10, {5, 10, 15, 20}, 5), at(d11, {5, 10, 15, 20}, 5))},
      {"custom every 5 hours saved at 23:59", "2026-12-09T23:59:00", "Custom,Monday,1,11,59,false,true,5",
       "2026-12-10", "2026-12-11", both(at(d10, {3, 8, 13, 18}, 59), at(d11, {3, 8, 13, 18}, 59))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto session = startWithSchedule(c.savedAt, c.args);
    EXPECT_EQ(firingMinutesOverTwoDays(*session, c.day0, c.day1), c.expected);
    session->closeInput();
    Events rest;
    EXPECT_EQ(session->untilExit(rest), 0);
  }
}

}  // namespace
}  // namespace pgv::test

namespace pgv::test {
namespace {

TEST_F(ScheduleTimerTest, ATickThatArrivesDuringARunDoesNothing) {
  putTrace();
  auto session = startWithSchedule("2026-12-10T08:00:00", "Daily,Monday,1,08,30,true,false,1");
  // The run lets waiting input through while it shows its log: the next day's due tick,
  // sent together with the one that starts the run, arrives inside it.
  session->sendLines({Json({{"clock", "2026-12-10T08:30:00"}}).dump(), Json({{"tick", "Timer2"}}).dump(),
                      Json({{"clock", "2026-12-11T08:30:00"}}).dump(), Json({{"tick", "Timer2"}}).dump()});
  session->untilIdle();
  EXPECT_FALSE(fs::exists(trace()));
  // It did not take that day's due minute either: a tick later in it runs.
  putTrace();
  tickAt(*session, "2026-12-11T08:30:30");
  EXPECT_FALSE(fs::exists(trace()));
  session->closeInput();
  Events rest;
  EXPECT_EQ(session->untilExit(rest), 0);
}

TEST_F(ScheduleTimerTest, ARunShowsItsLogAndWaitsForACommandThatIsGoingOn) {
  putTrace();
  auto session = startWithSchedule("2026-12-10T08:00:00", "Daily,Monday,1,08,30,true,false,1");
  // The exit question of the armed schedule is a command going on: a due tick waits.
  session->command("mainfrm", "IDC_FS_CLOSE");
  session->untilIdle();
  tickAt(*session, "2026-12-10T08:30:05");
  EXPECT_TRUE(fs::exists(trace()));
  session->command("msgboxWindow", "Active schedule", en::kNo);
  session->untilIdle();

  // Later in the same minute it runs, relays the removed file and shows the log view.
  const Events events = tickAt(*session, "2026-12-10T08:30:40");
  EXPECT_FALSE(fs::exists(trace()));
  const int shown = indexOf(events, {{"ev", "set"}, {"win", "LogForm"}, {"name", "_root.LogFile"}, {"value", "scheduled.log"}});
  const int revealed = indexOf(events, {{"ev", "set"}, {"win", "LogForm"}, {"name", "_root.ViewLogBtn"}, {"value", "1"}});
  EXPECT_GE(shown, 0);
  EXPECT_GT(revealed, shown);
  EXPECT_EQ(lastSet(events, "LogForm", "_root.LogFile"), en::kDone);
  std::ifstream log(programFolderHost() + "/Logs/10-12-2026_Log.txt");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("scheduled.log"), std::string::npos);

  // A run that removes nothing leaves the log view alone.
  const Events quiet = tickAt(*session, "2026-12-11T08:30:00");
  EXPECT_EQ(lastSet(quiet, "LogForm", "_root.LogFile"), std::nullopt);
  session->closeInput();
  Events rest;
  EXPECT_EQ(session->untilExit(rest), 0);
}

}  // namespace
}  // namespace pgv::test
