// The schedule command and the stored schedule at start-up, end to end.

#include "tests/shell/ShellFixture.h"

namespace pgv::test {
namespace {

// The user key whose seven values stored() reads back. Every case expects all seven values, so
// each save writes them all and no case depends on the one before it.
constexpr const char* kSchedule = "Software\\vuzaz2\\schedule";

// The seven stored values, in the order stored() reads them. The defaulted == compares all of
// them, and the printer below lets a failed EXPECT_EQ show both sides, with | between the fields
// so that an empty field shows as ||.
struct Stored {
  std::string type, day, date, hour, minutes, ampm, interval;
  bool operator==(const Stored&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Stored& s) {
  return os << "[" << s.type << "|" << s.day << "|" << s.date << "|" << s.hour << "|" << s.minutes << "|" << s.ampm
            << "|" << s.interval << "]";
}

// Each background event overwrites stays, so the stay flag of the last one wins. If there is no
// such event, or the last one has no stay, the result is false.
bool staysInBackground(const Events& events) {
  std::optional<bool> stays;
  for (const Json& e : eventsOf(events, "background")) stays = e.value("stay", false);
  return stays.value_or(false);
}

class ScheduleCommandsTest : public ShellTest {
 protected:
  Stored stored() {
    auto value = [&](const char* name) { return userValue(kSchedule, name).value_or("<none>"); };
    return {value("Type"), value("Day"), value("Date"), value("Hour"), value("Minutes"), value("AMPM"), value("Interval")};
  }
};

TEST_F(ScheduleCommandsTest, TheCommandStoresTheScheduleArmsItAndStartUpSendsItBack) {
  struct Case {
    const char* name;
    const char* clock;
    const char* args;
    Stored expected;
    // Whether the command's background events end with stay set. The case with day none stores
    // type Daily yet is false here, while the next start, which arms by the stored type alone,
    // keeps it in the background.
    bool armed;
    // Start-up variables: hour, minute, AM, PM as the skin then holds them.
    const char* shownHour;
    // With fewer than eight fields the stored hour and minute are empty, so start-up shows the
    // clock's time instead, 12 and 00.
    const char* shownMinute;
    // std::nullopt means start-up never sets that half, and the half that is set holds "1". Weekly
    // with both flags true stores PM. The custom cases store the clock's time (15:20, 09:05), not
    // the hour and minute in their arguments.
    std::optional<std::string> am, pm;
  } cases[] = {
      {"daily, one-digit time", "2026-12-10T12:00:00", "Daily,Monday,1,8,5,true,false,1",
       {"Daily", "Monday", "1", "08", "05", "AM", "1"}, true, "08", "05", "1", std::nullopt},
      {"weekly, both halves: PM wins", "2026-12-10T12:00:00", "Weekly,Friday,1,17,45,true,true, 3 ",
       {"Weekly", "Friday", "1", "17", "45", "PM", "3"}, true, "17", "45", std::nullopt, "1"},
      {"monthly, no half", "2026-12-10T12:00:00", "Monthly,Monday,5,08,30,false,false,1",
       {"Monthly", "Monday", "5", "08", "30", "", "1"}, true, "08", "30", std::nullopt, std::nullopt},
      {"none", "2026-12-10T12:00:00", "NONE,Monday,1,08,30,true,false,1",
       {"NONE", "Monday", "1", "08", "30", "AM", "1"}, false, "08", "30", "1", std::nullopt},
      {"NONE anywhere disarms", "2026-12-10T12:00:00", "Daily,none,1,08,30,true,false,1",
       {"Daily", "none", "1", "08", "30", "AM", "1"}, false, "08", "30", "1", std::nullopt},
      {"custom starts now, on the 24-hour clock", "2026-12-10T15:20:40", "Custom,Monday,1,03,00,false,true,2",
       {"Custom", "Monday", "1", "15", "20", "PM", "2"}, true, "15", "20", std::nullopt, "1"},
      {"custom in the morning", "2026-12-10T09:05:00", "custom,Monday,1,11,11,true,false,5",
       {"Custom", "Monday", "1", "09", "05", "AM", "5"}, true, "09", "05", "1", std::nullopt},
      {"fewer than eight fields", "2026-12-10T12:00:00", "Daily,Monday",
       {"Daily", "Monday", "", "", "", "", ""}, true, "12", "00", std::nullopt, std::nullopt},
  };
  // Each case runs two sessions. The first saves and exits, and the second starts on what the
  // first stored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The background state is told when it changes: from start-up on.
      Events events;
      // The fixed clock makes the custom cases' stored time predictable. Start-up events go into
      // the same list, so a background state told only at start-up still counts.
      auto session = startAndWait(&events, {"--clock", c.clock});
      session->command("mainfrm", "IDC_FS_SAVESCHEDULEOPTIONS", c.args);
      for (Json& e : session->untilIdle()) events.push_back(std::move(e));
      // The save ends waiting on a completion box, and the background state is read only after
      // that box is answered.
      EXPECT_EQ(lastEvent(events), Json({{"ev", "idle"}, {"waiting", "msgboxWindow"}})) << "the completion box";
      session->command("msgboxWindow", en::kDone, en::kOk);
      for (Json& e : session->untilIdle()) events.push_back(std::move(e));
      EXPECT_EQ(staysInBackground(events), c.armed);
      // Closing input ends the session. The block ends before stored(), so the values are read
      // after the program has exited.
      session->closeInput();
      Events rest;
      EXPECT_EQ(session->untilExit(rest), 0);
    }
    EXPECT_EQ(stored(), c.expected);

    // The next start arms it by its stored type and shows it.
    Events startup;
    auto session = startAndWait(&startup, {"--clock", c.clock});
    // Start-up arms by the stored type alone: the case with day none is armed here, though the
    // command left it disarmed.
    EXPECT_EQ(staysInBackground(startup), c.expected.type != "NONE");
    EXPECT_EQ(lastSet(startup, "mainfrm", "_root.TypeOfSchedule"), c.expected.type);
    EXPECT_EQ(lastSet(startup, "mainfrm", "_root.CurrentDayName"), c.expected.day);
    EXPECT_EQ(lastSet(startup, "mainfrm", "_root.CurrentDayNumber"), c.expected.date);
    EXPECT_EQ(lastSet(startup, "mainfrm", "_root.CurrentHour"), c.shownHour);
    EXPECT_EQ(lastSet(startup, "mainfrm", "_root.CurrentMinute"), c.shownMinute);
    // The optionals compare as a whole, so an unset half must not be set at all, not merely set to
    // an empty value.
    EXPECT_EQ(lastSet(startup, "mainfrm", "_root.CurrentAm"), c.am);
    EXPECT_EQ(lastSet(startup, "mainfrm", "_root.CurrentPm"), c.pm);
    EXPECT_EQ(lastSet(startup, "mainfrm", "_root.CurrentCustom"), c.expected.interval);
    session->closeInput();
    Events rest;
    EXPECT_EQ(session->untilExit(rest), 0);
  }
}

// The check box is stored as 0 beforehand and changed to 1 only in the skin. A stored 1 afterwards
// therefore shows that the schedule save wrote the profile's choices.
TEST_F(ScheduleCommandsTest, SavingAScheduleStoresTheProfilesChoicesAndAnArmedOneAsksBeforeExit) {
  const std::string checkBoxes = std::string(kSettings) + "\\Home\\CheckBoxes";
  setUserValue(checkBoxes, "_root.IE_CO", "0");
  auto session = startAndWait();
  session->command("profiles", "IDC_FS_PROFILE", "Home");
  session->untilIdle();
  session->setVariable("mainfrm", "_root.IE_CO", "1");
  session->command("mainfrm", "IDC_FS_SAVESCHEDULEOPTIONS", "Daily,Monday,1,08,30,true,false,1");
  session->untilIdle();
  session->command("msgboxWindow", en::kDone, en::kOk);
  session->untilIdle();
  // With an armed schedule, closing asks first, in a box titled Active schedule.
  session->command("mainfrm", "IDC_FS_CLOSE");
  Events asked = session->untilIdle();
  EXPECT_EQ(lastEvent(asked), Json({{"ev", "idle"}, {"waiting", "msgboxWindow"}}));
  EXPECT_EQ(lastSet(asked, "msgboxWindow", "_root.title1"), "Active schedule");
  // The end of input leaves without the exit's own save: what is stored came from the command.
  session->closeInput();
  Events rest;
  // The exit code is not checked here; only what the command stored is.
  session->untilExit(rest);
  EXPECT_EQ(userValue(checkBoxes, "_root.IE_CO"), "1");
}

}  // namespace
}  // namespace pgv::test
