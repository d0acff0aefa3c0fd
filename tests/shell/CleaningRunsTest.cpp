// The cleaning runs: the flag rules and the order of the steps, with a fake engine, and the
// shape of the real table.

#include "commands/CleaningRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/api/ClassIds.h"

namespace pgv::shell {
namespace {

// An engine class that records the calls of a run.
class FakeTarget : public EngineObject {
 public:
  std::vector<std::string> calls;
  LogListener* listener = nullptr;

  void setListener(LogListener* l) {
    calls.push_back(l ? "listen" : "stop listening");
    listener = l;
  }
  void First() { calls.push_back("First"); }
  void Disable() { calls.push_back("Disable"); }
  void Enable() { calls.push_back("Enable"); }
  void Broken() {
    calls.push_back("Broken");
    throw std::runtime_error("engine failure");
  }
  void Logs() {
    calls.push_back("Logs");
    if (listener) listener->ShowLog("removed item");
  }
  void EmptyBin() { calls.push_back("EmptyBin"); }
};

void passHomePage(EngineObject& engine, CleaningRunContext& context) {
  static_cast<FakeTarget&>(engine).calls.push_back("home " + (context.homePage ? context.homePage() : ""));
}

constexpr FlagStep kFakeSteps[] = {
    {call<&FakeTarget::First>},
    {call<&FakeTarget::Disable>, call<&FakeTarget::Enable>},
    {call<&FakeTarget::Broken>},
    {call<&FakeTarget::Logs>},
    {callAndMarkCleanRecBen<&FakeTarget::EmptyBin>},
};
constexpr CleaningRun kFakeRun{"IDC_FS_FAKE", classid::IE, attachLogTo<FakeTarget>, kFakeSteps, passHomePage};

struct Shown : LogListener {
  std::vector<std::string> lines;
  void ShowLog(const std::string& Msg) override { lines.push_back(Msg); }
};

struct RunCase {
  const char* flags;
  std::vector<std::string> calls;  // between "listen" and the start page
};

TEST(CleaningRunsTest, FlagPositionsCallTheirStepsInOrder) {
  const RunCase cases[] = {
      {"0,0,0,0,0", {"Enable"}},
      {"1,1,1,1,1", {"First", "Disable", "Broken", "Logs", "EmptyBin"}},  // a failing step is skipped
      {" 1 , true ,0,0,0", {"First", "Disable"}},                         // blanks around a value
      {"True,yes,1,0,0", {"Enable", "Broken"}},                           // only "1" and "true" set
      {"1,TRUE,0,0,01", {"First", "Enable"}},
      {"\t1,1 \t,0,0,0", {"Enable"}},                                     // a tab is no blank
      {"1", {"First", "Enable"}},                                         // missing positions are clear
      {"", {"Enable"}},
      {",,,,,,,1,1", {"Enable"}},                                         // past the steps: ignored
      {"0,0,0,1,0,1,1", {"Enable", "Logs"}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.flags);
    FakeTarget engine;
    Shown shown;
    bool cleanRecBen = false;
    CleaningRunContext context;
    context.log = &shown;
    context.homePage = [] { return std::string("http://start.example/"); };
    context.cleanRecBen = &cleanRecBen;
    runCleaning(kFakeRun, engine, c.flags, context);

    std::vector<std::string> expected{"listen"};
    expected.insert(expected.end(), c.calls.begin(), c.calls.end());
    expected.push_back("home http://start.example/");
    expected.push_back("stop listening");
    EXPECT_EQ(engine.calls, expected);
    const bool logged = std::find(c.calls.begin(), c.calls.end(), "Logs") != c.calls.end();
    EXPECT_EQ(shown.lines, logged ? std::vector<std::string>{"removed item"} : std::vector<std::string>{});
    const bool emptied = std::find(c.calls.begin(), c.calls.end(), "EmptyBin") != c.calls.end();
    EXPECT_EQ(cleanRecBen, emptied);
  }
}

TEST(CleaningRunsTest, ARunNeverClearsCleanRecBenAndNeedsNoSkin) {
  FakeTarget engine;
  bool cleanRecBen = true;  // set by an earlier step of the same command
  CleaningRunContext context;  // no log listener, no start page: an unattended run
  context.cleanRecBen = &cleanRecBen;
  runCleaning(kFakeRun, engine, "0,0,0,1,0", context);
  EXPECT_TRUE(cleanRecBen);
  EXPECT_EQ(engine.calls, (std::vector<std::string>{"Enable", "Logs", "home "}));
}

TEST(CleaningRunsTest, EveryTargetHasOneRowWithAKnownClassAndARunCommand) {
  const char* const targets[] = {"IDC_FS_IE",  "IDC_FS_NS",  "IDC_FS_FF",  "IDC_FS_OP",    "IDC_FS_AOL",
                                 "IDC_FS_MSN", "IDC_FS_ICQ", "IDC_FS_YAHOO", "IDC_FS_WIN", "IDC_FS_MO",
                                 "IDC_FS_WINEPREFIX"};
  ASSERT_EQ(cleaningRuns().size(), std::size(targets));
  for (std::size_t i = 0; i < std::size(targets); ++i) {
    const CleaningRun& run = cleaningRuns()[i];
    SCOPED_TRACE(run.command);
    EXPECT_EQ(run.command, targets[i]);
    EXPECT_EQ(findCleaningRun(targets[i]), &run);
    const bool known = std::any_of(std::begin(classid::kAll), std::end(classid::kAll),
                                   [&](const ClassId& id) { return std::string_view(id.clsid) == run.classId.clsid; });
    EXPECT_TRUE(known);
    // A row with steps listens to its engine.
    if (!run.steps.empty()) {
      EXPECT_NE(run.attachLog, nullptr);
    }
    const Command* row = findMainWindowCommand(run.command);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->handler, &runCleaningCommand);
    EXPECT_TRUE(row->flags & cmdflag::Busy);
  }
  EXPECT_EQ(findCleaningRun("IDC_FS_SHREDFILES"), nullptr);
}

}  // namespace
}  // namespace pgv::shell
