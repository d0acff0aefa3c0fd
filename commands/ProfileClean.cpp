// The unattended clean of a profile's stored choices, as flag lists of the cleaning runs.

#include "commands/ProfileClean.h"

#include "commands/CleaningOptions.h"
#include "commands/RecordedClean.h"
#include "engine/services/cRegistry.h"
#include "platform/Codepage.h"
#include "shell/Settings.h"

namespace pgv::shell {
namespace {

// A scheduled run's order of the targets.
constexpr const char* kScheduledOrder[] = {"IDC_FS_WIN", "IDC_FS_IE", "IDC_FS_NS",  "IDC_FS_FF",    "IDC_FS_OP",
                                           "IDC_FS_AOL", "IDC_FS_MO", "IDC_FS_MSN", "IDC_FS_YAHOO", "IDC_FS_ICQ"};
// The Windows run's icon-cache position, which a scheduled run does not have.
constexpr const char* kIconCacheBox = "_root.WIN_CREH";

// "true", "false" or "" as a scheduled run reads a stored check box.
std::string optionState(platform::Registry& registry, const std::string& profile, const char* box) {
  platform::OpenRegistryKey key(registry);
  const std::string path = platform::utf8ToAnsi(Settings::profileKey(profile) + "\\CheckBoxes");
  if (registry.openKey(platform::HKEY_CURRENT_USER, path, platform::regaccess::QueryValue, key.out()) !=
      platform::status::Success) {
    return "";
  }
  std::uint32_t type = 0;
  std::uint32_t size = 0;
  if (registry.queryValue(key.get(), box, &type, nullptr, &size) != platform::status::Success || size > 64) return "";
  std::string data(size, '\0');
  if (registry.queryValue(key.get(), box, &type, reinterpret_cast<std::uint8_t*>(data.data()), &size) !=
      platform::status::Success) {
    return "";
  }
  data.resize(std::min<std::size_t>(size, data.find('\0')));
  if (data == "true" || data == "1") return "true";
  if (data == "false" || data == "0") return "false";
  return "";
}

// The flag list of one run from the stored states.
std::string flagListOf(platform::Registry& registry, const std::string& profile, const CleaningOptions& options) {
  std::string flags;
  for (const char* box : options.checkBoxes) {
    const bool set = std::string_view(box) != kIconCacheBox && optionState(registry, profile, box) == "true";
    flags += std::string(flags.empty() ? "" : ",") + (set ? "1" : "0");
  }
  return flags;
}

}  // namespace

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
  std::vector<CleanChoice> choices;
  for (const char* command : kScheduledOrder) {
    if (const CleaningOptions* options = findCleaningOptions(command)) {
      choices.push_back({command, flagListOf(platform.registry(), profile, *options)});
    }
  }
  CleaningRunContext context;
  context.withoutAfterSteps = true;  // a scheduled run does not pass a start page on
  return recordClean(engine, platform, mode, choices, context);
}

}  // namespace pgv::shell
