// Previews and recorded cleans over the recording platform.

#include "commands/RecordedClean.h"

#include <memory>

#include "commands/CleanReport.h"
#include "commands/CleaningOptions.h"
#include "engine/api/Plugins.h"
#include "engine/services/SkipFailure.h"
#include "engine/services/TextHelpers.h"
#include "platform/Codepage.h"
#include "platform/recording/RecordedPlatform.h"
#include "shell/Engine.h"

namespace pgv::shell {
namespace {

// Passes the plug-ins' log messages to the run's log listener.
class PluginLog : public PluginsListener {
 public:
  // A null log listener is allowed; the plug-ins' messages are then dropped.
  explicit PluginLog(LogListener* log) : log_(log) {}
  void ShowLog(const std::string& Msg) override {
    if (log_) log_->ShowLog(Msg);
  }

 private:
  LogListener* log_;
};

}  // namespace

// before_ is read before the recording is attached, so nested AttachedEngines unwind like a stack:
// each destructor puts back exactly the platform that was attached when it was built.
AttachedEngine::AttachedEngine(const Engine& engine, platform::Platform& recording)
    : engine_(engine), before_(engine.attached()) {
  engine_.attach(recording);
}

AttachedEngine::~AttachedEngine() { engine_.attach(before_); }

bool isPreviewableCommand(std::string_view command) {
  // A run command can be previewed only when both its cleaning run and its cleaning options are
  // known; the plug-ins command always can.
  return command == kPluginCleanCommand || (findCleaningRun(command) && findCleaningOptions(command));
}

std::vector<platform::CleanRecord> recordClean(const Engine& engine, platform::Platform& platform,
                                               platform::RecordMode mode, std::span<const CleanChoice> choices,
                                               CleaningRunContext context) {
  // The plug-ins to clean, read from their file before anything is recorded.
  std::vector<std::vector<Plugin>> pluginLists(choices.size());
  // Created only if some choice is the plug-ins command, and shared by all such choices.
  std::unique_ptr<pgv::Plugins> plugins;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].command != kPluginCleanCommand) continue;
    // A failure while loading one choice's plug-ins leaves that choice's list empty or partial;
    // the other choices still load.
    engine::skipFailure([&] {
      if (!plugins) plugins = engine.create<pgv::Plugins>();
      std::vector<std::string> names = engine::splitText(choices[i].args, '|');
      // "PhotoBox|OldChat|" splits into "PhotoBox", "OldChat" and an empty last piece, so args is
      // expected to end with "|".
      names.pop_back();  // the piece after the last "|"
      for (Plugin& plugin : plugins->Load_Extra_plugins()) {
        for (const std::string& name : names) {
          // Names match without regard to case, so "photobox" picks the plug-in named "PhotoBox".
          if (platform::equalsNoCase(plugin.Name, name)) pluginLists[i].push_back(plugin);
        }
      }
    });
  }
  // The loader is dropped before the recording platform is attached; the cleaning below creates
  // its own Plugins while the recording is in place.
  plugins.reset();

  platform::RecordedPlatform recording(platform, mode);
  // Stays attached until the function returns; the records are taken before its destructor puts
  // the previous platform back.
  const AttachedEngine attached(engine, recording);
  platform::CleanRecorder& recorder = recording.recorder();
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const CleanChoice& choice = choices[i];
    if (choice.command == kPluginCleanCommand) {
      engine::skipFailure([&] {
        // A fresh Plugins for each choice, created while the recording is attached.
        auto pl = engine.create<pgv::Plugins>();
        PluginLog log(context.log);
        pl->setListener(&log);
        for (Plugin& plugin : pluginLists[i]) {
          // Each plug-in's removals are grouped under that plug-in. The inner skipFailure lets one
          // plug-in fail without stopping the rest.
          recorder.setGroup(pluginGroup(plugin.Name));
          engine::skipFailure([&] { pl->cleanPlugin(plugin); });
        }
        // The listener is cleared before log goes out of scope.
        pl->setListener(nullptr);
      });
      continue;
    }
    const CleaningRun* run = findCleaningRun(choice.command);
    // A command that is neither the plug-ins command nor a known run is skipped.
    if (!run) continue;
    CleaningRunContext runContext = context;
    // This replaces any beforeStep the caller put in context. It holds references to choice and
    // recorder, so it is valid only during runCleaning.
    runContext.beforeStep = [&](std::size_t position) { recorder.setGroup(checkBoxOf(choice.command, position)); };
    runCleaning(engine, *run, choice.args, runContext);
  }
  return recorder.takeRecords();
}

}  // namespace pgv::shell
