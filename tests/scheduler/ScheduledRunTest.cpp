// The scheduled run: what the check boxes stored for a profile make it clean.

#include <algorithm>
#include <memory>

#include "engine/pgvx/ClassFactory.h"
#include "engine/scheduler/Schedule.h"
#include "engine/scheduler/ScheduledOptions.h"
#include "engine/services/EngineObjects.h"
#include "tests/scheduler/ScheduleFixture.h"

namespace pgv::test {
namespace {

// Keys the run should clean or leave alone, all under HKEY_CURRENT_USER.
constexpr const char* kRunMru = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU";
constexpr const char* kRegedit = "Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit";
constexpr const char* kOutlook = "Software\\Microsoft\\Office\\11.0\\Outlook\\Data";
constexpr const char* kPowerPoint = "Software\\Microsoft\\Office\\10.0\\PowerPoint\\Data";
constexpr const char* kWord = "Software\\Microsoft\\Office\\11.0\\Word\\Data";
constexpr const char* kColors = "Control Panel\\Colors";
constexpr const char* kAutoComplete = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoComplete";

class ScheduledRun : public ScheduleTest {
 protected:
  // One value for each cleaning the tests check, so a removal shows as a missing value or key.
  void seedTraces() {
    setText(kRunMru, "a", "notepad\\1");
    setText(kRegedit, "LastKey", "My Computer");
    setText(kOutlook, "Settings", "list");
    setText(kPowerPoint, "Settings", "list");
    setText(kWord, "Settings", "list");
  }
  // The listener is set before RunSchedule so option and log events are recorded. events is a
  // fixture member, so its list grows across runs in one test; only the option names are returned.
  std::vector<std::string> run(const std::string& profile) {
    engine::Schedule schedule;
    schedule.setListener(&events);
    schedule.setProfile(profile);
    schedule.RunSchedule();
    return events.options();
  }
  ScheduleEvents events;
};

TEST_F(ScheduledRun, CleansWhatTheProfilesBoxesSelectInRunOrderAndRelaysTheLog) {
  seedTraces();
  // Only the exact texts "true" and "1" tick a box; "0", "True", "yes" and an empty value do not.
  const std::pair<const char*, const char*> boxes[] = {
      {"_root.WIN_RH", "true"},   {"_root.WIN_RRC", "0"},     {"_root.WIN_CWTF", "1"},
      {"_root.WIN_CREH", "1"},    {"_root.MO_PM", "1"},       {"_root.MO_OM", "true"},
      {"_root.MO_WM", "True"},    {"_root.IE_HI", "yes"},     {"_root.NS_CO", ""},
  };
  for (const auto& [name, value] : boxes) storeCheckBox("Home", name, value);
  // Another profile's choices are not this run's.
  storeCheckBox("Work", "_root.MO_WM", "1");

  // The tweak is switched on; the icon cache has no scheduled step; Outlook before PowerPoint.
  EXPECT_EQ(run("Home"), (std::vector<std::string>{"_root.WIN_RH", "_root.WIN_CWTF", "_root.MO_OM", "_root.MO_PM"}));
  // RunMRU goes as a whole key, while the Office options remove only their Settings value.
  EXPECT_FALSE(keyExists(kRunMru));
  EXPECT_EQ(text(kRegedit, "LastKey"), "My Computer");
  EXPECT_EQ(text(kColors, "ButtonHilight"), "128 128 128");
  EXPECT_FALSE(text(kOutlook, "Settings"));
  EXPECT_FALSE(text(kPowerPoint, "Settings"));
  EXPECT_EQ(text(kWord, "Settings"), "list") << "\"True\" is not a ticked box";

  // Each removal reaches the listener after the option it belongs to.
  const auto& e = events.events;
  // Gives an event's index, or the list size when the event is absent; the two ASSERT_LT checks
  // rule that out before the indexes are compared.
  const auto at = [&](const std::string& event) { return std::find(e.begin(), e.end(), event) - e.begin(); };
  const auto runMruLog = at("log HKEY_CURRENT_USER\\" + std::string(kRunMru));
  const auto outlookLog = at("log HKEY_CURRENT_USER\\" + std::string(kOutlook) + "\\Settings");
  ASSERT_LT(runMruLog, std::ssize(e));
  ASSERT_LT(outlookLog, std::ssize(e));
  // The log line must come right after its option's event.
  EXPECT_EQ(runMruLog, at("option _root.WIN_RH") + 1);
  EXPECT_EQ(outlookLog, at("option _root.MO_OM") + 1);
}

// "true" or "1" sets Append Completion to "no", and "false" or "0" sets it to "yes". Any other
// value, or none, leaves the option unrun and the value as it was.
TEST_F(ScheduledRun, TheAutoCompleteBoxMeansWhatItMeansOnThePage) {
  struct Case {
    const char* stored;  // nullptr: no value
    const char* append;  // "Append Completion" afterwards
  } cases[] = {
      {"true", "no"},          {"1", "no"},          {"false", "yes"},           {"0", "yes"},
      {"True", "unchanged"},   {"", "unchanged"},    {nullptr, "unchanged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(missing)");
    // One profile per case, such as "Ptrue" or "Pmissing", so no earlier case's box is read.
    const std::string profile = std::string("P") + (c.stored ? c.stored : "missing");
    storeCheckBox(profile, "_root.WIN_RRC", "0");  // so that the profile exists
    if (c.stored) storeCheckBox(profile, "_root.IE_AC", c.stored);
    // Reset before each run so the check reflects this case only.
    setText(kAutoComplete, "Append Completion", "unchanged");
    // Clearing keeps each case's option list its own.
    events.events.clear();
    const bool called = std::string(c.append) != "unchanged";
    EXPECT_EQ(run(profile), called ? std::vector<std::string>{"_root.IE_AC"} : std::vector<std::string>{});
    EXPECT_EQ(text(kAutoComplete, "Append Completion"), c.append);
  }
}

TEST_F(ScheduledRun, AProfileWithoutStoredBoxesOrWithoutANameCleansNothing) {
  seedTraces();
  storeCheckBox("Home", "_root.WIN_RH", "1");
  // Names that, joined into the settings path, would climb to another key or land inside
  // CheckBoxes must run nothing, like a profile with no boxes or no name.
  for (const char* profile : {"Nobody", "", "Home\\..", "Home\\CheckBoxes"}) {
    SCOPED_TRACE(profile);
    EXPECT_TRUE(run(profile).empty());
    // Not even a log line is raised.
    EXPECT_TRUE(events.events.empty());
    EXPECT_TRUE(keyExists(kRunMru));
  }
}

TEST_F(ScheduledRun, AClassTheLibraryCannotCreateSkipsItsOptionsAndTheRunGoesOn) {
  seedTraces();
  storeCheckBox("Home", "_root.WIN_RH", "1");
  storeCheckBox("Home", "_root.MO_OM", "1");
  // A library without Misc_Functions: Office still cleans.
  engine::setEngineObjectCreator([](const ClassId& id) -> EngineObject* {
    // Class ids are compared as text, and only Misc_Functions is refused; every other id goes to a
    // fresh class table built on each call.
    if (std::string(id.clsid) == classid::Misc_Functions.clsid) return nullptr;
    engine::ClassFactory f;
    engine::registerEngineClasses(f);
    const auto* entry = f.find(id.clsid);
    return entry ? entry->create() : nullptr;
  });
  run("Home");
  // The RunMRU cleaning did not happen, yet the run went on to Outlook.
  EXPECT_TRUE(keyExists(kRunMru));
  EXPECT_FALSE(text(kOutlook, "Settings"));
}

TEST(ScheduledOptions, OnlyExactSmallLetterWordsAndDigitsCount) {
  using engine::OptionState;
  const std::pair<const char*, OptionState> cases[] = {
      {"true", OptionState::On},       {"1", OptionState::On},          {"false", OptionState::Off},
      {"0", OptionState::Off},         {"True", OptionState::Neither},  {"FALSE", OptionState::Neither},
      {" 1", OptionState::Neither},    {"", OptionState::Neither},      {"yes", OptionState::Neither},
  };
  // The whole text must match exactly; a different case, a leading blank or another word each give
  // Neither.
  for (const auto& [text, state] : cases) EXPECT_EQ(engine::optionState(text), state) << '"' << text << '"';
}

}  // namespace
}  // namespace pgv::test
