// purgavia clean and purgavia profiles.

#include "shell/CleanCommand.h"

#include <cstdio>
#include <exception>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "commands/CleanReport.h"
#include "commands/PrefixesClean.h"
#include "commands/ProfileClean.h"
#include "platform/Codepage.h"
#include "platform/InstanceLock.h"
#include "platform/MachineSetup.h"
#include "platform/Platform.h"
#include "platform/WinePrefixes.h"
#include "shell/CommandLine.h"
#include "shell/Engine.h"
#include "shell/Installation.h"

namespace pgv::shell {
namespace {

// The exit status for bad arguments, a locked or unusable machine folder, or an unknown profile.
constexpr int kBadInput = 2;

// One line that names the problem and where to read more.
int refuse(const std::string& reason, const std::string& hint = "") {
  // refuse("x", "y") prints "purgavia: x (y; purgavia --help lists the arguments)". With no hint,
  // the "y; " part is left out.
  std::fprintf(stderr, "purgavia: %s (%spurgavia --help lists the arguments)\n", reason.c_str(),
               hint.empty() ? "" : (hint + "; ").c_str());
  return kBadInput;
}

// An empty machine means the default folder. profile is unset unless --profile was given.
struct Options {
  std::string subcommand;
  std::string machine;
  std::optional<std::string> profile;
  bool allPrefixes = false;
  std::optional<std::string> wineOptions;
  bool preview = false;
  bool json = false;
};

// The arguments after the subcommand; --profile, --preview and --json only for clean.
std::optional<Options> parse(const std::vector<std::string>& args, std::string& error) {
  Options options;
  // at(0) throws on an empty list, so callers must pass the subcommand name first.
  options.subcommand = args.at(0);
  const bool clean = options.subcommand == "clean";
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> value;
    // Only arguments that start with "--" are split at the first '=': "--machine=/tmp/m" becomes
    // arg "--machine" with value "/tmp/m".
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    // Uses the inline value if there is one. Otherwise it consumes the next argument and advances
    // i past it, so that argument is never parsed as an option.
    const auto takeValue = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (i + 1 < args.size()) return args[++i];
      error = arg + " needs a value";
      return std::nullopt;
    };
    if (arg == "--machine") {
      const auto v = takeValue();
      if (!v) return std::nullopt;
      options.machine = *v;
    } else if (clean && arg == "--profile") {
      const auto v = takeValue();
      if (!v) return std::nullopt;
      options.profile = *v;
    } else if (clean && arg == "--all-prefixes" && !value) {
      options.allPrefixes = true;
    } else if (clean && arg == "--wine-options") {
      const auto v = takeValue();
      if (!v) return std::nullopt;
      options.wineOptions = *v;
    } else if (clean && arg == "--preview" && !value) {
      options.preview = true;
    } else if (clean && arg == "--json" && !value) {
      options.json = true;
    } else {
      // Quotes the argument exactly as typed, including any "=value" part that was split off.
      error = "unknown argument \"" + args[i] + "\" of " + options.subcommand;
      return std::nullopt;
    }
  }
  if (clean && options.profile && options.profile->empty()) {
    error = "--profile needs a name";
    return std::nullopt;
  }
  // --wine-options is only allowed with --all-prefixes and without --profile, because that
  // profile's own flags would otherwise compete with the named list.
  if (options.wineOptions && (!options.allPrefixes || options.profile)) {
    error = options.profile ? "--wine-options and --profile cannot be used together"
                            : "--wine-options is for --all-prefixes";
    return std::nullopt;
  }
  if (clean && !options.profile && !options.allPrefixes) {
    error = "clean needs --profile NAME or --all-prefixes";
    return std::nullopt;
  }
  // With --all-prefixes, --machine is only used to find the --profile's flags, so without a
  // profile it is refused.
  if (options.allPrefixes && !options.profile && !options.machine.empty()) {
    error = "--machine with --all-prefixes names where the --profile is stored";
    return std::nullopt;
  }
  return options;
}

std::string environmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The machine opened for an unattended run, with its instance lock held.
struct OpenMachine {
  std::unique_ptr<platform::InstanceLock> lock;
  std::unique_ptr<platform::Platform> platform;
};

// On builds with machine folders, the folder (from --machine or the default) must contain
// system.reg. On other builds, folder stays empty and --machine is refused.
std::optional<OpenMachine> openMachine(const Options& options, std::string& error) {
  std::string folder;
  if (platform::machineFoldersSupported()) {
    folder = options.machine.empty() ? defaultMachineFolder(environmentVariable) : options.machine;
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(folder) / "system.reg", ec)) {
      error = "no machine folder " + folder + " (create one with: purgavia init-machine " + folder + ")";
      return std::nullopt;
    }
  } else if (!options.machine.empty()) {
    error = "--machine is for the Linux build; the Windows build works on this Windows itself";
    return std::nullopt;
  }
  OpenMachine machine;
  // Never behind the back of a program that has the machine open.
  machine.lock = platform::acquireInstanceLock(folder);
  if (!machine.lock) {
    error = "another Purgavia has the machine " + folder + " open; close it first";
    return std::nullopt;
  }
  platform::PlatformOptions platformOptions;
  platformOptions.machineFolder = folder;
  machine.platform = platform::openPlatform(platformOptions, error);
  if (!machine.platform) return std::nullopt;
  // Makes this platform the current one; callers that finish early reset it with
  // setCurrent(nullptr) before the machine is destroyed.
  platform::setCurrent(machine.platform.get());
  return machine;
}

bool hasProfile(platform::Registry& registry, const std::string& profile) {
  for (const std::string& name : storedProfiles(registry)) {
    if (platform::equalsNoCase(name, profile)) return true;
  }
  return false;
}

// The run's flag list: the profile's Wine prefix check boxes (read from the program's
// machine, released again before any prefix is opened), the options named on the command
// line, or the options chosen by default.
std::optional<std::string> allPrefixesFlags(const Options& options, std::string& error, std::string& hint) {
  // Named options take precedence and need no machine. Without a profile, the default flags are
  // used.
  if (options.wineOptions) return winePrefixFlags(*options.wineOptions, error);
  if (!options.profile) return defaultWinePrefixFlags();
  auto machine = openMachine(options, error);
  if (!machine) return std::nullopt;
  std::string flags;
  if (hasProfile(machine->platform->registry(), *options.profile)) {
    flags = profileWinePrefixFlags(machine->platform->registry(), *options.profile);
  } else {
    error = "unknown profile \"" + *options.profile + "\"";
    hint = "purgavia profiles lists the profiles";
  }
  // Clears the current platform before the machine goes out of scope at return, so no current
  // pointer outlives it.
  platform::setCurrent(nullptr);
  if (!error.empty()) return std::nullopt;
  // A profile that ticks no Wine prefix option is refused rather than running a clean that does
  // nothing.
  if (noFlagSet(flags)) {
    error = "the profile \"" + *options.profile + "\" ticks none of the Wine prefix options";
    return std::nullopt;
  }
  return flags;
}

int runAllPrefixesClean(const Options& options) {
  std::string error, hint;
  const auto flags = allPrefixesFlags(options, error, hint);
  if (!flags) return refuse(error, hint);
  const platform::PrefixScan scan = platform::findWinePrefixes(platform::hostPrefixPlaces());
  const auto mode = options.preview ? platform::RecordMode::Preview : platform::RecordMode::Perform;
  const PrefixesClean run = cleanPrefixes(scan, *flags, mode);
  if (!options.json) {
    // Skipped prefixes are reported on stderr only in text mode. With --json they are left out.
    for (const platform::PrefixProblem& problem : scan.problems) {
      std::fprintf(stderr, "purgavia: skipped %s: %s\n", problem.file.c_str(), problem.reason.c_str());
    }
  }
  const std::string out = options.json ? toJson(run) + "\n" : toText(run);
  std::fputs(out.c_str(), stdout);
  std::fflush(stdout);
  return exitStatus(run);
}

}  // namespace

int runCleanCommand(const std::vector<std::string>& args) {
  std::string error;
  const auto options = parse(args, error);
  if (!options) return refuse(error);
  // parse ensures that a clean without --all-prefixes has a non-empty profile, so the dereference
  // below is valid.
  if (options->allPrefixes) return runAllPrefixesClean(*options);
  auto machine = openMachine(*options, error);
  if (!machine) return refuse(error);
  platform::Platform& platform = *machine->platform;
  if (!hasProfile(platform.registry(), *options->profile)) {
    return refuse("unknown profile \"" + *options->profile + "\"", "purgavia profiles lists the profiles");
  }
  // Program files are installed before the engine loads. Each step stops with exit status 2 on
  // error.
  if (!installProgramFiles(platform, bundledSkinFolder(), error)) return refuse(error);
  const auto engine = Engine::load(platform, error);
  if (!engine) return refuse(error);

  const auto mode = options->preview ? platform::RecordMode::Preview : platform::RecordMode::Perform;
  std::vector<platform::CleanRecord> records;
  // An exception during the clean is turned into a refusal, with exit status 2, instead of
  // terminating the program.
  try {
    records = recordProfileClean(*engine, platform, *options->profile, mode);
  } catch (const std::exception& e) {
    return refuse(std::string("cannot run the clean: ") + e.what());
  }
  const CleanReport report = makeCleanReport(std::move(records), options->preview);
  const std::string out = options->json ? toJson(report) + "\n" : toText(report);
  std::fputs(out.c_str(), stdout);
  std::fflush(stdout);

  // The registry is saved only if the clean changed it, and after the report has been printed. A
  // failed save returns 1 even when the report shows no failures.
  if (platform.registry().dirty()) {
    if (const platform::Status s = platform.registry().flush(); s != platform::status::Success) {
      std::fprintf(stderr, "purgavia: cannot save the registry (%s)\n", platform::describeStatus(s).c_str());
      return 1;
    }
  }
  return report.failed == 0 ? 0 : 1;
}

// Since the subcommand is not "clean", parse accepts only --machine here.
int runProfilesCommand(const std::vector<std::string>& args) {
  std::string error;
  const auto options = parse(args, error);
  if (!options) return refuse(error);
  auto machine = openMachine(*options, error);
  if (!machine) return refuse(error);
  for (const std::string& name : storedProfiles(machine->platform->registry())) std::printf("%s\n", name.c_str());
  return 0;
}

}  // namespace pgv::shell
