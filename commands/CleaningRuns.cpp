// The cleaning runs: one row per target and the function that runs a row.
//
// Each target's steps are their own array below, so that the issue that builds a target's
// engine class fills in its array and its row and touches nothing else. An empty array
// is a target whose engine class does not exist yet: its command creates nothing and
// calls nothing.

#include "commands/CleaningRuns.h"

#include <memory>
#include <vector>

#include "engine/services/SkipFailure.h"
#include "engine/services/TextHelpers.h"
#include "shell/Engine.h"
#include "shell/MainWindow.h"
#include "shell/Program.h"

namespace pgv::shell {
namespace {

// Internet Explorer (engine IE): positions typed URLs, AutoComplete (set: disable, clear:
// enable), download folder, cache, history, cookies; afterSteps passes the start page.
constexpr std::span<const FlagStep> kIESteps{};
// Netscape (engine Netscape): mail, history, cache, AutoComplete, cookies.
constexpr std::span<const FlagStep> kNetscapeSteps{};
// Firefox (engine FireFox): history, cache, cookies, bookmarks.
constexpr std::span<const FlagStep> kFireFoxSteps{};
// Opera (engine Opera): history, cookies, cache.
constexpr std::span<const FlagStep> kOperaSteps{};
// AOL (engine AOL): temporary files, downloads.
constexpr std::span<const FlagStep> kAOLSteps{};
// MSN Messenger (engine MSN): received files, account settings.
constexpr std::span<const FlagStep> kMSNSteps{};
// ICQ (engine ICQ): bookmarks, browser cache, received files, chats.
constexpr std::span<const FlagStep> kICQSteps{};
// Yahoo Messenger (engine YahooMessenger): pager, profiles.
constexpr std::span<const FlagStep> kYahooSteps{};
// Windows (engine Misc_Functions): 21 positions; the recycle-bin (3) and clipboard (7)
// steps set CleanRecBen.
constexpr std::span<const FlagStep> kWindowsSteps{};
// Office (engine Office): Access, Word, Excel, PowerPoint, Outlook, Photo Editor lists.
constexpr std::span<const FlagStep> kOfficeSteps{};

constexpr CleaningRun kRuns[] = {
    {"IDC_FS_IE", classid::IE, nullptr, kIESteps},
    {"IDC_FS_NS", classid::Netscape, nullptr, kNetscapeSteps},
    {"IDC_FS_FF", classid::FireFox, nullptr, kFireFoxSteps},
    {"IDC_FS_OP", classid::Opera, nullptr, kOperaSteps},
    {"IDC_FS_AOL", classid::AOL, nullptr, kAOLSteps},
    {"IDC_FS_MSN", classid::MSN, nullptr, kMSNSteps},
    {"IDC_FS_ICQ", classid::ICQ, nullptr, kICQSteps},
    {"IDC_FS_YAHOO", classid::YahooMessenger, nullptr, kYahooSteps},
    {"IDC_FS_WIN", classid::Misc_Functions, nullptr, kWindowsSteps},
    {"IDC_FS_MO", classid::Office, nullptr, kOfficeSteps},
};

// Listens to the engine for as long as it lives, also when a step throws past the run.
class Listening {
 public:
  Listening(const CleaningRun& run, EngineObject& engine, LogListener* log) : run_(run), engine_(engine) {
    attached_ = run_.attachLog && log && engine::skipFailure([&] { run_.attachLog(engine_, log); });
  }
  ~Listening() {
    if (attached_) engine::skipFailure([&] { run_.attachLog(engine_, nullptr); });
  }
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;

 private:
  const CleaningRun& run_;
  EngineObject& engine_;
  bool attached_ = false;
};

}  // namespace

std::span<const CleaningRun> cleaningRuns() { return kRuns; }

const CleaningRun* findCleaningRun(std::string_view command) {
  for (const CleaningRun& run : kRuns) {
    if (run.command == command) return &run;
  }
  return nullptr;
}

bool isFlagSet(std::string_view element) {
  const std::string trimmed = engine::trimBlanks(element);
  return trimmed == "1" || trimmed == "true";
}

void runCleaning(const CleaningRun& run, EngineObject& engine, std::string_view flagList,
                 CleaningRunContext& context) {
  const Listening listening(run, engine, context.log);
  // Each run keeps its own list: a command handled nested inside this run cannot change it.
  const std::vector<std::string> flags = engine::splitText(flagList, ',');
  for (std::size_t position = 0; position < run.steps.size(); ++position) {
    const bool set = position < flags.size() && isFlagSet(flags[position]);
    const FlagStep& step = run.steps[position];
    if (const CleaningStep action = set ? step.whenSet : step.whenClear) {
      engine::skipFailure([&] { action(engine, context); });
    }
  }
  if (run.afterSteps) engine::skipFailure([&] { run.afterSteps(engine, context); });
}

void runCleaning(const Engine& engine, const CleaningRun& run, std::string_view flagList,
                 CleaningRunContext& context) {
  std::unique_ptr<EngineObject> object;
  if (!engine::skipFailure([&] { object = engine.createObject(run.classId); })) return;
  runCleaning(run, *object, flagList, context);
}

Flow runCleaningCommand(Program& program, std::string_view command, const std::string& args) {
  const CleaningRun* run = findCleaningRun(command);
  // A target whose engine class is not built yet has nothing to run.
  if (!run || (run->steps.empty() && !run->afterSteps)) return Flow::Continue;
  CleaningRunContext context;
  context.log = program.main ? &program.main->engineLog() : nullptr;
  context.homePage = [&program]() -> std::string {
    return program.main && program.main->loaded() ? program.main->skin().GetVariable("_root.HomePage") : "";
  };
  context.cleanRecBen = &program.state.CleanRecBen;
  runCleaning(program.engine, *run, args, context);
  return Flow::Continue;
}

}  // namespace pgv::shell
