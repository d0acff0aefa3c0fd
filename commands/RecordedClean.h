#pragma once
// Running cleans over the recording platform: a preview (nothing removed, every removal
// recorded) or a recorded clean (everything removed, every outcome recorded). Both run the
// cleaning runs' own code (runCleaning) and the plug-ins' own cleaning; only the platform
// under the engines differs.

#include <span>
#include <string>
#include <vector>

#include "commands/CleaningRuns.h"
#include "platform/Platform.h"
#include "platform/recording/CleanRecorder.h"

namespace pgv::shell {

class Engine;

// One thing to clean: a run command with its flag list ("IDC_FS_WIN", "1,0,1,...") or the
// plug-ins command with its names ("IDC_FS_CLEANPLUGIN", "PhotoBox|OldChat|").
struct CleanChoice {
  std::string command;
  std::string args;
};

// The engine library works on another platform (a recording one) while this lives, and on
// the one it worked on before afterwards: the program's own, or the recording of a clean
// that was running when this one started (a preview asked for in the middle of it).
class AttachedEngine {
 public:
  AttachedEngine(const Engine& engine, platform::Platform& recording);
  ~AttachedEngine();
  AttachedEngine(const AttachedEngine&) = delete;
  AttachedEngine& operator=(const AttachedEngine&) = delete;

 private:
  const Engine& engine_;
  platform::Platform& before_;
};

inline constexpr const char* kPluginCleanCommand = "IDC_FS_CLEANPLUGIN";

// Whether a command is one a preview can show (a run command or the plug-ins command).
bool isPreviewableCommand(std::string_view command);

// Runs the choices in order over a recording platform on top of platform, with the engine
// library attached to it for that time, and returns the records, grouped by the check box
// (or plug-in) of each step. context is passed to every run; its beforeStep is the
// recorder's. In Preview mode nothing of the machine changes.
std::vector<platform::CleanRecord> recordClean(const Engine& engine, platform::Platform& platform,
                                               platform::RecordMode mode, std::span<const CleanChoice> choices,
                                               CleaningRunContext context = {});

}  // namespace pgv::shell
