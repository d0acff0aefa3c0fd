#pragma once
// The unattended clean of a profile: the cleaning choices stored in the profile's check
// boxes, run as a scheduled run runs them, over the recording platform.

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/recording/CleanRecorder.h"

namespace pgv::shell {

class Engine;

// The names of the stored profiles (the subkeys of the settings key), in registry order.
std::vector<std::string> storedProfiles(platform::Registry& registry);

// Runs the profile's stored choices exactly as a scheduled run does (the Schedule class's
// RunSchedule, tweaks included) over a recording platform in the given mode, and returns
// what was (or would be) removed, grouped by check box.
std::vector<platform::CleanRecord> recordProfileClean(const Engine& engine, platform::Platform& platform,
                                                      const std::string& profile, platform::RecordMode mode);

}  // namespace pgv::shell
