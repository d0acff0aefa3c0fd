// Starting the program.

#include "shell/Launcher.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/api/Logger.h"
#include "engine/services/cRegistry.h"
#include "platform/InstanceLock.h"
#include "platform/Platform.h"
#include "shell/Engine.h"
#include "platform/MachineSetup.h"
#include "shell/InitMachine.h"
#include "shell/Installation.h"
#include "shell/Program.h"
#include "shell/SkinHosts.h"
#include "shell/Texts.h"

namespace pgv::shell {
namespace {

// Exit code 2 matches the failure code of initMachine.
int fail(const std::string& reason) {
  std::fprintf(stderr, "purgavia: %s\n", reason.c_str());
  return 2;
}

// An unset variable reads as an empty string.
std::string environmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The machine folder to work on; the default one is created, with demo traces, on first start.
bool prepareMachine(const CommandLine& options, std::string& folder, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Without machine-folder support, folder is left empty, and --machine is rejected rather than
  // ignored.
  if (!platform::machineFoldersSupported()) {
    folder.clear();
    if (options.machine.empty()) return true;
    error = "--machine is for the Linux build; the Windows build works on this Windows itself";
    return false;
  }
  if (!options.machine.empty()) {
    folder = options.machine;
    // A folder passed with --machine must already exist; it is neither created nor initialised
    // here.
    if (!fs::is_directory(folder, ec)) {
      error = "no machine folder " + folder + " (create one with: purgavia init-machine " + folder + ")";
      return false;
    }
    return true;
  }
  folder = defaultMachineFolder(environmentVariable);
  // A system.reg in the default folder means it was already initialised; otherwise its parent is
  // created (errors go to ec) and initMachine seeds demo traces.
  if (fs::exists(fs::path(folder) / "system.reg", ec)) return true;
  fs::create_directories(fs::path(folder).parent_path(), ec);
  return initMachine(folder, true, error) == 0;
}

// The main program's own registry class logs deletions with the program's texts,
// through the engine library's Logger.
void installRegistryLogHooks(Program& program) {
  engine::RegistryLogHooks hooks;
  // Both hooks capture program by reference, so they rely on it living until launch returns, which
  // it does.
  hooks.messageText = [&program](std::string_view key) { return program.texts->lookup(key); };
  hooks.addToLog = [&program](const std::string& section, const std::string& txt) {
    program.engine.create<pgv::Logger>()->AddToLog(section, txt);
  };
  hooks.moduleName = Program::kExeName;
  engine::setRegistryLogHooks(std::move(hooks));
}

void saveRegistry(platform::Platform& platform) {
  // The registry is written only when it has unsaved changes; a failed flush is printed and the
  // program goes on.
  if (!platform.registry().dirty()) return;
  if (const platform::Status status = platform.registry().flush(); status != platform::status::Success) {
    std::fprintf(stderr, "purgavia: cannot save the registry (%s)\n", platform::describeStatus(status).c_str());
  }
}

}  // namespace

int launch(const CommandLine& options) {
  std::string folder;
  std::string error;
  if (!prepareMachine(options, folder, error)) return fail(error);

  // One instance per machine. A second one ends at once and silently, before it could
  // write the registry behind the first one's back.
  const auto instance = platform::acquireInstanceLock(folder);

  platform::PlatformOptions platformOptions;
  platformOptions.machineFolder = folder;
  if (options.clock) {
    platformOptions.fakeClock = true;
    platformOptions.fakeClockStart = *options.clock;
  }
  std::unique_ptr<platform::Platform> machine;
  // Without the lock, no platform is opened, and the host is created with a null machine and told
  // to end with code 0.
  if (instance) {
    machine = platform::openPlatform(platformOptions, error);
    if (!machine) return fail(error);
    platform::setCurrent(machine.get());
  }

  platform::skin::JsonSkinHostOptions hostOptions;
  hostOptions.manualTimers = options.manualTimers;
  // The clock can be set from the host only with --clock and only when a machine was opened.
  if (options.clock && machine) hostOptions.settableClock = &machine->clock();
  const auto chosenHost = createSkinHost(options, hostOptions, machine.get());
  platform::skin::JsonSkinHost& host = *chosenHost;
  if (!instance) host.end(0);

  // Program files go into the machine before the engine is loaded and before the host starts the
  // skin.
  if (!installProgramFiles(*machine, bundledSkinFolder(), error)) return fail(error);
  machine->setShell(&host.shell());
  const auto engine = Engine::load(*machine, error);
  if (!engine) return fail(error);

  Program program(*machine, host, *engine);
  installRegistryLogHooks(program);
  host.setListener(&program);
  // Both hooks capture machine by reference, so the registry is saved when the host is idle and
  // again when it ends.
  host.setIdleHook([&machine] { saveRegistry(*machine); });
  host.setEndHook([&machine] { saveRegistry(*machine); });

  if (!startSkinHost(host, options, *machine, bundledSkinFolder(), error)) return fail(error);
  // The program starts only after the host has started; host.run then blocks until the host ends,
  // and launch returns 0.
  program.start();
  host.run();
  return 0;
}

}  // namespace pgv::shell
