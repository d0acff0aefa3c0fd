// Cleaning every Wine prefix of the user, one after the other.

#include "commands/PrefixesClean.h"

#include <exception>
#include <memory>
#include <nlohmann/json.hpp>

#include "commands/CleaningRuns.h"
#include "commands/RecordedClean.h"
#include "engine/api/WinePrefix.h"
#include "engine/services/SkipFailure.h"
#include "engine/services/TextHelpers.h"
#include "platform/Codepage.h"
#include "platform/InstanceLock.h"
#include "platform/Platform.h"
#include "shell/Engine.h"
#include "shell/Settings.h"

namespace pgv::shell {
namespace {

// Each prefix gets this command's recorded clean, with the run's flag list as its argument.
constexpr const char* kWinePrefixCommand = "IDC_FS_WINEPREFIX";

// Position i of every flag list is kOptions[i]. The defaults give "1,1,1,0,0".
constexpr WinePrefixOption kOptions[] = {
    {"temp-files", "_root.WP_TF", true},       {"crash-dumps", "_root.WP_CD", true},
    {"browser-caches", "_root.WP_BC", true},   {"shader-caches", "_root.WP_SC", false},
    {"registry-copies", "_root.WP_RB", false},
};

// For example, {true, false, true} gives "1,0,1".
std::string joinFlags(const std::vector<bool>& set) {
  std::string flags;
  for (std::size_t i = 0; i < set.size(); ++i) flags += std::string(i ? "," : "") + (set[i] ? "1" : "0");
  return flags;
}

// The platform of a prefix, current for as long as it lives.
class OpenPrefix {
 public:
  // openPlatform fills error on failure. The platform is made current only when it opened, and the
  // destructor clears the current platform only in that case.
  OpenPrefix(const std::string& path, std::string& error) {
    platform::PlatformOptions options;
    options.machineFolder = path;
    platform_ = platform::openPlatform(options, error);
    if (platform_) platform::setCurrent(platform_.get());
  }
  ~OpenPrefix() {
    if (platform_) platform::setCurrent(nullptr);
  }
  OpenPrefix(const OpenPrefix&) = delete;
  OpenPrefix& operator=(const OpenPrefix&) = delete;
  platform::Platform* get() const { return platform_.get(); }

 private:
  std::unique_ptr<platform::Platform> platform_;
};

// Keeps the rest of the result, including the report's preview mode, and sets only the outcome and
// the reason.
PrefixClean skipped(PrefixClean result, PrefixOutcome outcome, std::string reason) {
  result.outcome = outcome;
  result.reason = std::move(reason);
  return result;
}

const char* stateName(PrefixOutcome outcome) {
  switch (outcome) {
    case PrefixOutcome::Cleaned: return "cleaned";
    case PrefixOutcome::InUse: return "in use";
    case PrefixOutcome::Unusable: return "unusable";
  }
  // Reached only for a value outside the three named outcomes.
  return "unusable";
}

// For example, manager "M", name "N", appId "7" and path "/x" give M "N" (app 7): /x.
std::string heading(const platform::FoundPrefix& prefix) {
  std::string text = prefix.manager;
  if (!prefix.name.empty()) text += " \"" + prefix.name + "\"";
  if (!prefix.appId.empty()) text += " (app " + prefix.appId + ")";
  return text + ": " + prefix.path;
}

struct Totals {
  std::size_t cleaned = 0, inUse = 0, unusable = 0;
  std::uint64_t items = 0, bytes = 0, failed = 0;
};

// Sums items, bytes and failures over every prefix, skipped ones included, whose reports otherwise
// stay at their defaults.
Totals totalsOf(const PrefixesClean& run) {
  Totals totals;
  for (const PrefixClean& prefix : run.prefixes) {
    switch (prefix.outcome) {
      case PrefixOutcome::Cleaned: ++totals.cleaned; break;
      case PrefixOutcome::InUse: ++totals.inUse; break;
      case PrefixOutcome::Unusable: ++totals.unusable; break;
    }
    totals.items += prefix.report.items;
    totals.bytes += prefix.report.bytes;
    totals.failed += prefix.report.failed;
  }
  return totals;
}

}  // namespace

std::span<const WinePrefixOption> winePrefixOptions() { return kOptions; }

// Blank pieces are ignored, names match without regard to case, and repeats are harmless.
// "Temp-Files, shader-caches" gives "1,0,0,1,0". The first unknown name ends the parse, and text
// with only blanks or commas is an error.
std::optional<std::string> winePrefixFlags(std::string_view names, std::string& error) {
  std::vector<bool> set(std::size(kOptions), false);
  bool any = false;
  for (const std::string& piece : engine::splitText(names, ',')) {
    const std::string name = engine::trimBlanks(piece);
    if (name.empty()) continue;
    bool known = false;
    for (std::size_t i = 0; i < std::size(kOptions); ++i) {
      if (platform::equalsNoCase(name, kOptions[i].name)) set[i] = known = any = true;
    }
    if (!known) {
      error = "unknown Wine prefix option \"" + name + "\" (one of temp-files, crash-dumps, browser-caches, "
              "shader-caches, registry-copies)";
      return std::nullopt;
    }
  }
  if (!any) {
    error = "--wine-options needs at least one option";
    return std::nullopt;
  }
  return joinFlags(set);
}

std::string defaultWinePrefixFlags() {
  std::vector<bool> set;
  for (const WinePrefixOption& option : kOptions) set.push_back(option.byDefault);
  return joinFlags(set);
}

// An unopened key, a missing value, a non-string value, or a size of 0 or of 64 and more reads as
// clear. A position is set only when the trimmed text is "1" or "true".
std::string profileWinePrefixFlags(platform::Registry& registry, const std::string& profile) {
  std::vector<bool> set;
  platform::OpenRegistryKey key(registry);
  const bool opened = registry.openKey(platform::HKEY_CURRENT_USER,
                                       std::string(Settings::kSettingsRoot) + "\\" + profile + "\\CheckBoxes",
                                       platform::regaccess::QueryValue, key.out()) == platform::status::Success;
  for (const WinePrefixOption& option : kOptions) {
    std::string value;
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    const std::string name(option.checkBox);
    if (opened && registry.queryValue(key.get(), name, &type, nullptr, &size) == platform::status::Success &&
        type == platform::regtype::Sz && size > 0 && size < 64) {
      value.resize(size);
      if (registry.queryValue(key.get(), name, &type, reinterpret_cast<std::uint8_t*>(value.data()), &size) !=
          platform::status::Success) {
        value.clear();
      }
      // The stored size can count a terminating NUL, so the text is cut at the first NUL.
      value.resize(value.find('\0') == std::string::npos ? value.size() : value.find('\0'));
    }
    const std::string trimmed = engine::trimBlanks(value);
    set.push_back(trimmed == "1" || trimmed == "true");
  }
  return joinFlags(set);
}

// True when isFlagSet holds for no piece of the list.
bool noFlagSet(std::string_view flags) {
  for (const std::string& flag : engine::splitText(flags, ',')) {
    if (isFlagSet(flag)) return false;
  }
  return true;
}

PrefixClean cleanPrefix(const platform::FoundPrefix& prefix, const std::string& flags, platform::RecordMode mode) {
  PrefixClean result;
  result.prefix = prefix;
  // Set before any check, so a skipped result still carries the run's mode.
  result.report.preview = mode == platform::RecordMode::Preview;
  // Asked again right before the clean: a game may have started since the search.
  if (platform::winePrefixInUse(prefix.path)) {
    return skipped(std::move(result), PrefixOutcome::InUse, "in use (its Wine server runs or its pfx.lock is held)");
  }
  // The lock is held until the function returns, across the whole clean and the registry save.
  const auto lock = platform::acquireInstanceLock(prefix.path);
  if (!lock) return skipped(std::move(result), PrefixOutcome::InUse, "in use (a running Purgavia has it open)");
  std::string error;
  // The objects are declared lock, then open, then engine, and are destroyed in reverse. The
  // engine goes first, then the platform stops being current, and the lock is released last.
  const OpenPrefix open(prefix.path, error);
  if (!open.get()) return skipped(std::move(result), PrefixOutcome::Unusable, "cannot be opened: " + error);
  platform::Platform& platform = *open.get();
  const auto engine = Engine::load(platform, error, Engine::Registration::Leave);
  if (!engine) return skipped(std::move(result), PrefixOutcome::Unusable, error);
  try {
    // If the layout query fails, modernLayout stays false and the clean still runs.
    engine::skipFailure([&] { result.modernLayout = engine->create<pgv::WinePrefix>()->IsModernLayout(); });
    const CleanChoice choice{kWinePrefixCommand, flags};
    // The recorded clean of this one choice becomes the prefix's report, with the preview mode set
    // above.
    result.report = makeCleanReport(recordClean(*engine, platform, mode, {&choice, 1}), result.report.preview);
  } catch (const std::exception& e) {
    return skipped(std::move(result), PrefixOutcome::Unusable, std::string("the clean failed: ") + e.what());
  }
  // The registry is flushed only when the clean changed it. A failed flush marks the prefix
  // unusable, but its report stays in the result and still counts in the totals.
  if (platform.registry().dirty()) {
    if (const platform::Status s = platform.registry().flush(); s != platform::status::Success) {
      return skipped(std::move(result), PrefixOutcome::Unusable,
                     "cannot save its registry (" + platform::describeStatus(s) + ")");
    }
  }
  return result;
}

PrefixesClean cleanPrefixes(const platform::PrefixScan& scan, const std::string& flags, platform::RecordMode mode) {
  PrefixesClean run;
  run.preview = mode == platform::RecordMode::Preview;
  run.problems = scan.problems;
  // Prefixes are cleaned one after the other in scan order. The scan's problems are passed on
  // unchanged.
  for (const platform::FoundPrefix& prefix : scan.prefixes) run.prefixes.push_back(cleanPrefix(prefix, flags, mode));
  return run;
}

std::string toText(const PrefixesClean& run) {
  if (run.prefixes.empty()) return "No Wine prefixes found.\n";
  std::string out;
  for (const PrefixClean& prefix : run.prefixes) {
    out += heading(prefix.prefix) + "\n";
    if (prefix.outcome != PrefixOutcome::Cleaned) {
      out += "  skipped: " + prefix.reason + "\n";
      continue;
    }
    if (!prefix.modernLayout) out += "  its user folders are not of the modern layout: nothing to clean\n";
    std::string summary = toText(prefix.report);
    // Indents each line of the summary: "a\nb\n" becomes "  a\n  b\n". A last line without a
    // newline still gets one.
    for (std::size_t at = 0; at < summary.size();) {
      const std::size_t end = summary.find('\n', at);
      out += "  " + summary.substr(at, end - at) + "\n";
      at = end == std::string::npos ? summary.size() : end + 1;
    }
  }
  const Totals totals = totalsOf(run);
  out += "All prefixes: " + std::to_string(run.prefixes.size()) + " found, " + std::to_string(totals.cleaned) +
         (run.preview ? " previewed" : " cleaned") + ", " + std::to_string(totals.inUse) + " skipped in use, " +
         std::to_string(totals.unusable) + " could not be opened; " + std::to_string(totals.items) + " items, " +
         std::to_string(totals.bytes) + " bytes" + (run.preview ? " would be removed" : " removed");
  // The failure count is written only when it is not zero.
  if (totals.failed) out += "; " + std::to_string(totals.failed) + " could not be removed";
  return out + "\n";
}

// Assembled by hand because each prefix's report is already JSON text, produced by the report's
// own toJson.
std::string toJson(const PrefixesClean& run) {
  // Paths are bytes of the host's file system: a name that is not UTF-8 is shown with the
  // replacement character rather than failing the whole document.
  const auto dump = [](const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  };
  std::string prefixes;
  for (const PrefixClean& prefix : run.prefixes) {
    const bool cleaned = prefix.outcome == PrefixOutcome::Cleaned;
    nlohmann::json entry = {{"path", prefix.prefix.path},   {"manager", prefix.prefix.manager},
                            {"name", prefix.prefix.name},   {"appId", prefix.prefix.appId},
                            {"state", stateName(prefix.outcome)}, {"modernLayout", prefix.modernLayout}};
    entry["reason"] = cleaned ? nlohmann::json(nullptr) : nlohmann::json(prefix.reason);
    std::string text = dump(entry);
    text.pop_back();  // the closing brace: the report follows as its own document
    // The first entry gets no leading comma. A skipped prefix gets a null report.
    prefixes += (prefixes.empty() ? "" : ",") + text + ",\"report\":" + (cleaned ? toJson(prefix.report) : "null") + "}";
  }
  nlohmann::json problems = nlohmann::json::array();
  for (const platform::PrefixProblem& problem : run.problems) {
    problems.push_back({{"file", problem.file}, {"reason", problem.reason}});
  }
  const Totals totals = totalsOf(run);
  const nlohmann::json sums = {{"prefixes", run.prefixes.size()}, {"cleaned", totals.cleaned},
                               {"inUse", totals.inUse},           {"unusable", totals.unusable},
                               {"items", totals.items},           {"bytes", totals.bytes},
                               {"failed", totals.failed}};
  return std::string("{\"preview\":") + (run.preview ? "true" : "false") + ",\"prefixes\":[" + prefixes +
         "],\"problems\":" + dump(problems) + ",\"totals\":" + dump(sums) + "}";
}

int exitStatus(const PrefixesClean& run) {
  const Totals totals = totalsOf(run);
  // Also 0 when no prefix was found, because all the totals are then zero.
  return totals.inUse == 0 && totals.unusable == 0 && totals.failed == 0 ? 0 : 1;
}

}  // namespace pgv::shell
