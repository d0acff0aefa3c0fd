/*
 * Builds FakePlatform from a new machine folder and the portable services, plus fixed system facts
 * and an empty environment. It then creates the Windows and program folders and makes itself the
 * current platform, which the destructor clears. Members are made in dependency order: the machine
 * folder comes before the Files and TypeLibReader built on it, Files comes before Profile, and the
 * settings store and clock both use the in-memory registry.
 */
#include "tests/support/FakePlatform.h"

#include <stdexcept>

#include "platform/common/RegistrySettingsStore.h"
#include "platform/portable/PortableFiles.h"
#include "platform/portable/PortableProfile.h"
#include "platform/portable/PortableTypeLibReader.h"

namespace pgv::test {
namespace {

// Fixed installation facts, so that service tests do not depend on registry contents.
class FixedSystemInfo : public platform::SystemInfo {
 public:
  std::string windowsDirectory() override { return FakePlatform::kWindowsDirectory; }
  std::string systemDirectory() override { return std::string(FakePlatform::kWindowsDirectory) + "\\system32"; }
  // Reports success with a default-valued OsVersion.
  bool version(platform::OsVersion& out) override {
    out = platform::OsVersion{};
    return true;
  }
  // No special folder exists for any id.
  platform::Status specialFolder(int, std::string&) override { return platform::status::FileNotFound; }
  std::string programFolder() override { return FakePlatform::kProgramFolder; }
  std::string userName() override { return "tester"; }
  std::string computerName() override { return "TESTBOX"; }
};

// No variables at all: text comes back as it was given.
class EmptyEnvironment : public platform::Environment {
 public:
  // Returns the length including the terminator, and copies only when the buffer holds that much.
  // For "abc", size 3 writes nothing and returns 4, and a null dst just asks for the size.
  std::uint32_t expandEnvironmentStrings(std::string_view src, char* dst, std::uint32_t size) override {
    const auto needed = static_cast<std::uint32_t>(src.size() + 1);
    if (dst && size >= needed) {
      src.copy(dst, src.size());
      dst[src.size()] = '\0';
    }
    return needed;
  }
  std::string variable(std::string_view) override { return {}; }
};

void createFolder(platform::Files& files, const std::string& path) {
  const platform::Status s = files.createDirectory(path);
  // AlreadyExists counts as done, so an existing folder is not an error; any other failure throws
  // out of the constructor.
  if (s != platform::status::Success && s != platform::status::AlreadyExists) {
    throw std::runtime_error("cannot create " + path);
  }
}

}  // namespace

FakePlatform::FakePlatform(const platform::LocalTime& start) {
  std::string error;
  if (platform::portable::MachineFolder::createLayout(dir_.path(), error) != platform::status::Success) {
    throw std::runtime_error(error);
  }
  machine_ = std::make_unique<platform::portable::MachineFolder>(dir_.path());
  files_ = std::make_unique<platform::portable::PortableFiles>(*machine_, nullptr);
  profile_ = std::make_unique<platform::portable::PortableProfile>(*files_, kWindowsDirectory);
  settings_ = std::make_unique<platform::RegistrySettingsStore>(registry_);
  system_ = std::make_unique<FixedSystemInfo>();
  clock_ = std::make_unique<platform::portable::PortableClock>(registry_, start);
  environment_ = std::make_unique<EmptyEnvironment>();
  typeLibs_ = std::make_unique<platform::portable::PortableTypeLibReader>(*machine_);
  createFolder(*files_, kWindowsDirectory);
  // Program Files is created before the program folder inside it.
  createFolder(*files_, "C:\\Program Files");
  createFolder(*files_, kProgramFolder);
  // This is last, so a constructor that throws never leaves a half-built platform current.
  platform::setCurrent(this);
}

// Resets the current platform to null rather than to any platform that was current before.
FakePlatform::~FakePlatform() { platform::setCurrent(nullptr); }

std::string FakePlatform::host(const std::string& windowsPath) { return files_->hostPath(windowsPath); }

}  // namespace pgv::test
