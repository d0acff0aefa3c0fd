// The preview and summary commands of the cleaning pages.

#include "commands/CleanSummaryCommands.h"

#include "commands/CleanReport.h"
#include "commands/RecordedClean.h"
#include "engine/services/SkipFailure.h"
#include "shell/MainWindow.h"
#include "shell/Program.h"

namespace pgv::shell {
namespace {

void setVariable(Program& program, const char* name, const std::string& value) {
  if (program.main && program.main->loaded()) program.main->skin().SetVariable(name, value);
}

}  // namespace

Flow previewClean(Program& program, std::string_view, const std::string& args) {
  const auto cut = args.find('|');
  const CleanChoice choice{args.substr(0, cut), cut == std::string::npos ? std::string() : args.substr(cut + 1)};
  if (!isPreviewableCommand(choice.command)) return Flow::Continue;
  CleaningRunContext context;
  // The start page the run would pass on is the skin's; nothing is logged and the log
  // view stays as it is.
  context.homePage = [&program]() -> std::string {
    return program.main && program.main->loaded() ? program.main->skin().GetVariable("_root.HomePage") : "";
  };
  std::vector<platform::CleanRecord> records;
  engine::skipFailure([&] {
    records = recordClean(program.engine, program.platform, platform::RecordMode::Preview, {&choice, 1}, context);
  });
  setVariable(program, kPreviewVariable, toJson(makeCleanReport(std::move(records), true)));
  return Flow::Continue;
}

Flow cleanWithSummary(Program& program, std::string_view command, const std::string& args) {
  const CleanChoice choice{std::string(command), args};
  if (!isPreviewableCommand(choice.command)) return Flow::Continue;
  const CleaningRun* run = findCleaningRun(command);
  // A target whose engine class is not built yet has nothing to run.
  if (run && run->steps.empty() && !run->afterSteps) return Flow::Continue;
  CleaningRunContext context;
  context.log = program.main ? &program.main->engineLog() : nullptr;
  context.homePage = [&program]() -> std::string {
    return program.main && program.main->loaded() ? program.main->skin().GetVariable("_root.HomePage") : "";
  };
  context.cleanRecBen = &program.state.CleanRecBen;
  std::vector<platform::CleanRecord> records;
  engine::skipFailure([&] {
    records = recordClean(program.engine, program.platform, platform::RecordMode::Perform, {&choice, 1}, context);
  });
  setVariable(program, kSummaryVariable, toJson(makeCleanReport(std::move(records), false)));
  return Flow::Continue;
}

}  // namespace pgv::shell
