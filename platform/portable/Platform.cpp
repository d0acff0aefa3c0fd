// The portable platform: every Windows service over one machine folder.

#include <sys/stat.h>

#include "platform/Platform.h"
#include "platform/common/RegistrySettingsStore.h"
#include "platform/portable/MachineFolder.h"
#include "platform/portable/PortableClock.h"
#include "platform/portable/PortableEnvironment.h"
#include "platform/portable/PortableFiles.h"
#include "platform/portable/PortableProfile.h"
#include "platform/portable/PortableRegistry.h"
#include "platform/portable/PortableSystemInfo.h"
#include "platform/portable/PortableTypeLibReader.h"
#include "platform/portable/Syscalls.h"

namespace pgv::platform {

using portable::syscalls;
namespace {

// Owns one machine folder and builds each Windows service over it; each accessor returns a
// reference to a member, so the services live as long as the platform, and clock_ is never null
// because both constructor branches create one.
class PortablePlatform : public Platform {
 public:
  // Members are built in declaration order, not the order of this list, so each must be declared
  // after what it uses: files_ needs machine_ and the registry, system_ needs files_, environment_
  // needs system_, and profile_ needs system_'s Windows directory. With options.fakeClock set, the
  // clock is also given options.fakeClockStart.
  PortablePlatform(const std::string& folder, std::unique_ptr<PortableRegistry> registry,
                   const PlatformOptions& options)
      : machine_(folder),
        registry_(std::move(registry)),
        files_(machine_, registry_.get()),
        system_(*registry_, files_),
        environment_(*registry_, system_),
        profile_(files_, system_.windowsDirectory()),
        settings_(*registry_),
        typeLibs_(machine_),
        clock_(options.fakeClock ? std::make_unique<portable::PortableClock>(*registry_, options.fakeClockStart)
                                 : std::make_unique<portable::PortableClock>(*registry_)) {}

  Registry& registry() override { return *registry_; }
  Files& files() override { return files_; }
  Profile& profile() override { return profile_; }
  SettingsStore& settings() override { return settings_; }
  SystemInfo& system() override { return system_; }
  Clock& clock() override { return *clock_; }
  Environment& environment() override { return environment_; }
  TypeLibReader& typeLibReader() override { return typeLibs_; }
  std::string machineFolder() const override { return machine_.root(); }

 private:
  // The constructor depends on this declaration order; moving a member above one it takes would
  // hand it an object not yet constructed.
  portable::MachineFolder machine_;
  std::unique_ptr<PortableRegistry> registry_;
  portable::PortableFiles files_;
  portable::PortableSystemInfo system_;
  portable::PortableEnvironment environment_;
  portable::PortableProfile profile_;
  RegistrySettingsStore settings_;
  portable::PortableTypeLibReader typeLibs_;
  std::unique_ptr<portable::PortableClock> clock_;
};

}  // namespace

// Checks that the folder exists, is a directory and has a dosdevices folder before anything is
// built, so a wrong path fails with a message instead of a half-made platform.
std::unique_ptr<Platform> openPlatform(const PlatformOptions& options, std::string& error) {
  const std::string& folder = options.machineFolder;
  struct stat st{};
  if (folder.empty() || syscalls().stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "'" + folder + "' is not a machine folder";
    return nullptr;
  }
  if (syscalls().stat((folder + "/dosdevices").c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "'" + folder + "' is not a machine folder (it has no dosdevices folder)";
    return nullptr;
  }
  std::unique_ptr<PortableRegistry> registry;
  // Opened before the platform so that a registry failure returns nullptr, with error as
  // PortableRegistry::open left it.
  if (PortableRegistry::open(folder, registry, error) != status::Success) return nullptr;
  return std::make_unique<PortablePlatform>(folder, std::move(registry), options);
}

}  // namespace pgv::platform
