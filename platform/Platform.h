#pragma once
// The platform object: every Windows service the program and the engine library use.
// The main program opens it once (on Windows the real system, on Linux a machine
// folder) and hands it to the engine library, so both see one registry and one clock.

#include <memory>
#include <string>

#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/HiveBackups.h"
#include "platform/Profile.h"
#include "platform/RecycleBins.h"
#include "platform/Registry.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/SystemInfo.h"
#include "platform/TypeLibReader.h"
#include "platform/UrlCache.h"
#include "platform/UrlHistory.h"

namespace pgv::platform {

class Platform {
 public:
  virtual ~Platform() = default;
  virtual Registry& registry() = 0;
  virtual Files& files() = 0;
  virtual Profile& profile() = 0;
  virtual SettingsStore& settings() = 0;
  virtual SystemInfo& system() = 0;
  virtual Clock& clock() = 0;
  virtual Environment& environment() = 0;
  virtual TypeLibReader& typeLibReader() = 0;
  // The host folder of the machine folder the portable backend works on; "" on Windows
  // and for any platform that is not a machine folder (a decorator passes nothing on).
  virtual std::string machineFolder() const { return {}; }

  // The desktop shell services. They belong to whatever shows the user interface, so
  // the main program installs its skin host's here; null until it does.
  Shell* shell() const { return shell_; }
  void setShell(Shell* shell) { shell_ = shell; }

  // Every service that an openX(platform) function opens passes through here before the
  // caller gets it, so that a decorator of the platform (the recording of a preview or of
  // a clean) can wrap it. The platform itself keeps the service as it is.
  virtual std::unique_ptr<UrlCache> wrap(std::unique_ptr<UrlCache> service) { return service; }
  virtual std::unique_ptr<UrlHistory> wrap(std::unique_ptr<UrlHistory> service) { return service; }
  virtual std::unique_ptr<RecycleBins> wrap(std::unique_ptr<RecycleBins> service) { return service; }
  virtual std::unique_ptr<Clipboard> wrap(std::unique_ptr<Clipboard> service) { return service; }
  virtual std::unique_ptr<HiveBackups> wrap(std::unique_ptr<HiveBackups> service) { return service; }

 private:
  Shell* shell_ = nullptr;
};

// What the program asks for when it opens its platform.
struct PlatformOptions {
  std::string machineFolder;  // portable backend: the machine folder (a Wine prefix layout)
  bool fakeClock = false;     // a clock that moves only when told (tests, --clock)
  LocalTime fakeClockStart{};
};

// Opens the platform. On failure returns null and a one-line reason in error (for
// example a hive that cannot be parsed, naming file and line, or a running Wine server).
std::unique_ptr<Platform> openPlatform(const PlatformOptions& options, std::string& error);

// The platform object the process works with; set once by the main program and by the
// engine library's entry point.
Platform& current();
void setCurrent(Platform* platform);

}  // namespace pgv::platform
