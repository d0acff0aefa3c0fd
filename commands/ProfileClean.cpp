// The unattended clean of a profile: the scheduled run over the recording platform.

#include "commands/ProfileClean.h"

#include "commands/RecordedClean.h"
#include "engine/api/Schedule.h"
#include "platform/Codepage.h"
#include "platform/recording/RecordedPlatform.h"
#include "shell/Engine.h"
#include "shell/Settings.h"

namespace pgv::shell {
namespace {

// Each option of the run groups what its step removes.
class OptionGroups : public ScheduleListener {
 public:
  // Ignores log lines. Each option's start sets the recorder's group to that option's check box,
  // so the records that follow belong to it until the next option starts.
  explicit OptionGroups(platform::CleanRecorder& recorder) : recorder_(recorder) {}
  void AddToLog(const std::string&) override {}
  void OptionStarting(const std::string& checkBox) override { recorder_.setGroup(checkBox); }

 private:
  platform::CleanRecorder& recorder_;
};

}  // namespace

// Each subkey of the settings root is a profile, and its name is converted from ANSI to UTF-8. If
// the root cannot be opened, the list is empty. Enumeration stops at the first failing index.
std::vector<std::string> storedProfiles(platform::Registry& registry) {
  std::vector<std::string> names;
  platform::OpenRegistryKey key(registry);
  if (registry.openKey(platform::HKEY_CURRENT_USER, Settings::kSettingsRoot, platform::regaccess::EnumerateSubKeys,
                       key.out()) != platform::status::Success) {
    return names;
  }
  char name[256];
  for (std::uint32_t i = 0; registry.enumKey(key.get(), i, name, sizeof name) == platform::status::Success; ++i) {
    names.push_back(platform::ansiToUtf8(name));
  }
  return names;
}

std::vector<platform::CleanRecord> recordProfileClean(const Engine& engine, platform::Platform& platform,
                                                      const std::string& profile, platform::RecordMode mode) {
  // The engine is attached to the recording platform for the whole call. The listener is detached
  // after the run, before the groups object is destroyed, and the records are taken last.
  platform::RecordedPlatform recording(platform, mode);
  const AttachedEngine attached(engine, recording);
  OptionGroups groups(recording.recorder());
  const auto schedule = engine.create<pgv::Schedule>();
  schedule->setProfile(profile);
  schedule->setListener(&groups);
  schedule->RunSchedule();
  schedule->setListener(nullptr);
  return recording.recorder().takeRecords();
}

}  // namespace pgv::shell
