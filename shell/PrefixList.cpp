// `purgavia prefixes`: the Wine prefix search of the platform, shown as a table or JSON.

#include "shell/PrefixList.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace pgv::shell {
namespace {

// Unknown, and any value outside the three cases, falls out of the switch to "-".
std::string installedText(platform::ProgramInstalled installed) {
  switch (installed) {
    case platform::ProgramInstalled::Yes: return "yes";
    case platform::ProgramInstalled::No: return "no";
    case platform::ProgramInstalled::Unknown: break;
  }
  return "-";
}

// 2^30 bytes and up print in GB, anything less in MB, each with one decimal. For example
// 1610612736 gives "1.5 GB", 524288 gives "0.5 MB" and 0 gives "0.0 MB".
std::string sizeText(std::uint64_t bytes) {
  char text[32];
  if (bytes >= (1ull << 30)) std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / (1ull << 30));
  else std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1ull << 20));
  return text;
}

// Text wider than width is kept whole, so a long cell pushes later columns right instead of being
// cut. padded("yes", 6) gives "yes" plus five spaces.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text + "  ";
}

}  // namespace

// Flooring to days gives the date, and the remainder is the time of day. For example 86461 becomes
// "1970-01-02T00:01:01Z". floor also rounds negative times down to the day before, so the
// remainder stays non-negative.
std::string isoUtc(std::int64_t unixSeconds) {
  if (unixSeconds == 0) return {};
  using namespace std::chrono;
  const sys_seconds time{seconds{unixSeconds}};
  const auto day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{time - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

std::string prefixTable(const platform::PrefixScan& scan) {
  // An empty scan prints only this line, without the heading.
  if (scan.prefixes.empty()) return "No Wine prefixes found.\n";
  std::string out = padded("MANAGER", 11) + padded("IN USE", 6) + padded("INSTALLED", 9) + padded("LAST USE", 20) +
                    padded("SIZE", 10) + "NAME / PATH\n";
  for (const platform::FoundPrefix& prefix : scan.prefixes) {
    std::string name = prefix.name;
    // Name "Foo" with app id "123" becomes "Foo (app 123)", and no name gives "app 123". With
    // neither, the path follows the size column directly.
    if (!prefix.appId.empty()) name += (name.empty() ? "app " : " (app ") + prefix.appId + (name.empty() ? "" : ")");
    const std::string lastUse = isoUtc(prefix.lastUsedUnix);
    // The widths 11, 6, 9, 20 and 10 repeat the heading's widths. 20 is exactly the length of an
    // isoUtc result.
    out += padded(prefix.manager, 11) + padded(prefix.inUse ? "yes" : "no", 6) +
           padded(installedText(prefix.installed), 9) + padded(lastUse.empty() ? "-" : lastUse, 20) +
           padded(sizeText(prefix.sizeBytes), 10) + (name.empty() ? "" : name + "  ") + prefix.path + "\n";
  }
  return out;
}

std::string prefixJson(const platform::PrefixScan& scan) {
  nlohmann::json prefixes = nlohmann::json::array();
  for (const platform::FoundPrefix& prefix : scan.prefixes) {
    nlohmann::json entry = {{"path", prefix.path}, {"manager", prefix.manager}, {"name", prefix.name},
                            {"appId", prefix.appId}, {"size", prefix.sizeBytes}, {"inUse", prefix.inUse}};
    // An Unknown install state becomes null rather than false.
    entry["installed"] = prefix.installed == platform::ProgramInstalled::Unknown
                             ? nlohmann::json(nullptr)
                             : nlohmann::json(prefix.installed == platform::ProgramInstalled::Yes);
    const std::string lastUse = isoUtc(prefix.lastUsedUnix);
    // A lastUsedUnix of 0 gives "" from isoUtc, which becomes null here.
    entry["lastUsed"] = lastUse.empty() ? nlohmann::json(nullptr) : nlohmann::json(lastUse);
    prefixes.push_back(std::move(entry));
  }
  // Problems are part of the JSON. Table mode prints them to standard error instead, so they never
  // mix with the table on standard output.
  nlohmann::json problems = nlohmann::json::array();
  for (const platform::PrefixProblem& problem : scan.problems) {
    problems.push_back({{"file", problem.file}, {"reason", problem.reason}});
  }
  // Paths are bytes of the host's file system: a name that is not UTF-8 is shown with
  // the replacement character rather than failing the whole list.
  return nlohmann::json{{"prefixes", prefixes}, {"problems", problems}}.dump(
             2, ' ', false, nlohmann::json::error_handler_t::replace) +
         "\n";
}

// "--json" may be repeated. The first other argument returns 2 before any scan runs.
int runPrefixesCommand(const std::vector<std::string>& args) {
  bool json = false;
  for (const std::string& arg : args) {
    if (arg == "--json") {
      json = true;
    } else {
      std::fprintf(stderr, "purgavia: unknown argument \"%s\" of prefixes (purgavia --help lists the arguments)\n",
                   arg.c_str());
      return 2;
    }
  }
  const platform::PrefixScan scan = platform::findWinePrefixes(platform::hostPrefixPlaces());
  std::fputs((json ? prefixJson(scan) : prefixTable(scan)).c_str(), stdout);
  if (!json) {
    for (const platform::PrefixProblem& problem : scan.problems) {
      std::fprintf(stderr, "purgavia: skipped %s: %s\n", problem.file.c_str(), problem.reason.c_str());
    }
  }
  return 0;
}

}  // namespace pgv::shell
