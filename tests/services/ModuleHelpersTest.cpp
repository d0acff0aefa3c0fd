#include "engine/services/ModuleHelpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/TestMachine.h"

namespace pgv::engine {
namespace {

TEST(ModuleHelpers, StripBarsRemovesOneBarAtEachEnd) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"|a|b|", "a|b"}, {"||", ""}, {"|", ""}, {"a|b", "a|b"}, {"", ""}, {"||a||", "|a|"}};
  for (const Case& tc : cases) EXPECT_EQ(StripBars(tc.in), tc.out) << tc.in;
  EXPECT_EQ(TextBeforeNul(std::string("abc\0def", 7)), "abc");
  EXPECT_EQ(TextBeforeNul("plain"), "plain");
}

void writeMessageFiles(test::TestMachine& machine) {
  test::writeHostFile(machine.hostC("Program Files/Purgavia/skin/msgs.ini"), "[QMR]\r\nmsg15=Deleted\r\n");
  test::writeHostFile(machine.hostC("Program Files/Purgavia/skin/msgsg.ini"), "[QMR]\r\nmsg15=Entfernt\r\n");
}

TEST(ModuleHelpers, EngineMessagesComeFromTheEnginesOwnLanguageSetting) {
  test::TestMachine machine;
  writeMessageFiles(machine);
  platform::SettingsStore& settings = machine.platform().settings();
  ASSERT_TRUE(settings.save("PGVX", "Lang", "Lang", "English"));  // the program's choice does not win
  struct Case {
    const char* setting;
    const char* text;
  } cases[] = {{"english", "Deleted"}, {"ENGLISH", "Deleted"}, {"Deutsch", "Entfernt"}, {"Francais", "Entfernt"}};
  for (const Case& tc : cases) {
    ASSERT_TRUE(settings.save("QMR", "Lang", "Lang", tc.setting));
    EXPECT_EQ(EngineMessage("msg15"), tc.text) << tc.setting;
  }
  EXPECT_EQ(EngineMessage("msg99"), "");
}

// Without a setting of its own the engine speaks the language chosen in the program (an
// English user once got German log lines), and English when none was chosen either.
TEST(ModuleHelpers, WithoutItsOwnSettingTheEngineFollowsTheProgramsLanguage) {
  struct Case {
    const char* program;  // nullptr: never chosen
    const char* text;
  } cases[] = {{nullptr, "Deleted"}, {"English", "Deleted"}, {"Deutsch", "Entfernt"}};
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.program ? tc.program : "(none)");
    test::TestMachine machine;
    writeMessageFiles(machine);
    if (tc.program) {
      ASSERT_TRUE(machine.platform().settings().save("PGVX", "Lang", "Lang", tc.program));
    }
    EXPECT_EQ(EngineMessage("msg15"), tc.text);
  }
}

// A clean logs a line per item and reads the message file once for all of them; a file
// that changed, or another machine's, is read again.
TEST(ModuleHelpers, EngineMessagesFollowAChangedFileAndAnotherMachine) {
  test::TestMachine first;
  writeMessageFiles(first);
  EXPECT_EQ(EngineMessage("msg15"), "Deleted");
  test::writeHostFile(first.hostC("Program Files/Purgavia/skin/msgs.ini"), "[QMR]\r\nmsg15=Shredded\r\n");
  // The file is looked at again at most once a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(EngineMessage("msg15"), "Shredded");
  {
    test::TestMachine second;
    test::writeHostFile(second.hostC("Program Files/Purgavia/skin/msgs.ini"), "[QMR]\r\nmsg15=Removed\r\n");
    EXPECT_EQ(EngineMessage("msg15"), "Removed");
  }
  test::TestMachine third;  // no message file at all
  EXPECT_EQ(EngineMessage("msg15"), "");
}

}  // namespace
}  // namespace pgv::engine
