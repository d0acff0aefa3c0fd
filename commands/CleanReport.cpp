// The preview list and the clean summary.

#include "commands/CleanReport.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string_view>
#include <utility>

#include "commands/CleaningOptions.h"

namespace pgv::shell {
namespace {

// Groups beginning with this prefix belong to plug-ins: pluginGroup builds them and splitGroup
// strips the prefix off again.
constexpr const char* kPluginPrefix = "PLUGIN:";

// A plug-in group gets target Plug-ins and the rest of its name, so "PLUGIN:Foo" gives Plug-ins
// and Foo. Any other group keeps its whole name as the option and takes the target of every
// cleaning-option set whose check boxes include it, so the last match wins. When nothing matches,
// target is left as it was, so callers pass it in empty.
void splitGroup(const std::string& group, std::string& target, std::string& option) {
  if (group.rfind(kPluginPrefix, 0) == 0) {
    target = "Plug-ins";
    option = group.substr(std::char_traits<char>::length(kPluginPrefix));
    return;
  }
  option = group;
  for (const CleaningOptions& options : cleaningOptions()) {
    for (const char* box : options.checkBoxes) {
      if (group == box) target = options.target;
    }
  }
  // Checked last, so _root.HomePage always ends with Internet Explorer, whatever the option lists
  // gave.
  if (group == "_root.HomePage") target = "Internet Explorer";
}

// The length of each byte in a JSON string: 1, 2 for the short escapes, 6 for \u00XX.
constexpr std::array<std::uint8_t, 256> kEscapedLengths = [] {
  std::array<std::uint8_t, 256> lengths{};
  for (std::size_t c = 0; c < lengths.size(); ++c) lengths[c] = c < 0x20 ? 6 : 1;
  // These five take the two-byte escapes, overriding the 6 that the line above gave \n, \r and \t.
  for (const char c : {'"', '\\', '\n', '\r', '\t'}) lengths[static_cast<unsigned char>(c)] = 2;
  return lengths;
}();

std::size_t escapedLength(char c) { return kEscapedLengths[static_cast<unsigned char>(c)]; }

// Appends text as a JSON string. Measured first, then written in place: a path of many
// backslashes costs no append per backslash.
void appendQuoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Starts at two for the surrounding quotes.
  std::size_t length = 2;
  for (const char c : text) length += escapedLength(c);
  const std::size_t start = out.size();
  // Resized once to the exact measured length. The writes through `to` stay inside it only because
  // each case below writes exactly escapedLength bytes.
  out.resize(start + length);
  char* to = out.data() + start;
  *to++ = '"';
  for (const char c : text) {
    if (escapedLength(c) == 1) {
      *to++ = c;
      continue;
    }
    *to++ = '\\';
    switch (c) {
      case '"': *to++ = '"'; break;
      case '\\': *to++ = '\\'; break;
      case '\n': *to++ = 'n'; break;
      case '\r': *to++ = 'r'; break;
      case '\t': *to++ = 't'; break;
      default: {
        const auto byte = static_cast<unsigned char>(c);
        for (const char digit : {'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xf]}) *to++ = digit;
      }
    }
  }
  *to = '"';
}

std::string quoted(const std::string& text) {
  std::string out;
  appendQuoted(out, text);
  return out;
}

// A removed record ends with removed true and no reason. A failed one gets removed false plus the
// text from failureReason.
void appendEntryJson(std::string& out, const platform::CleanRecord& r) {
  out += "{\"kind\":";
  appendQuoted(out, platform::recordKindName(r.kind));
  out += ",\"path\":";
  appendQuoted(out, r.path);
  out += ",\"bytes\":";
  out += std::to_string(r.bytes);
  out += ",\"items\":";
  out += std::to_string(r.items);
  if (r.outcome == platform::status::Success) {
    out += ",\"removed\":true}";
    return;
  }
  out += ",\"removed\":false,\"reason\":";
  appendQuoted(out, failureReason(r.outcome));
  out += '}';
}

// Below 1024 the exact count is shown; below 1 MiB it is KB to one decimal, and MB above that. For
// example, 1536 gives "1.5 KB" and 3145728 gives "3.0 MB".
std::string sizeText(std::uint64_t bytes) {
  char text[32];
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  const double value = static_cast<double>(bytes);
  if (bytes < 1024 * 1024) std::snprintf(text, sizeof text, "%.1f KB", value / 1024);
  else std::snprintf(text, sizeof text, "%.1f MB", value / (1024 * 1024));
  return text;
}

}  // namespace

std::string pluginGroup(const std::string& pluginName) { return kPluginPrefix + pluginName; }

// Four statuses get wording of the report's own; any other falls back to the platform's
// description.
std::string failureReason(platform::Status status) {
  switch (status) {
    case platform::status::SharingViolation: return "in use by another program";
    case platform::status::AccessDenied: return "access denied";
    case platform::status::DirNotEmpty: return "the folder still holds files that could not be removed";
    case platform::status::NotSupported: return "not available on this machine";
    default: return platform::describeStatus(status);
  }
}

// The first pass counts records per group and looks the map up only when the group differs from
// the previous record's. std::map never moves its nodes, so lastSize stays valid as other groups
// are added. The counts include setting records, so a reservation can exceed the entries later
// stored.
CleanReport makeCleanReport(std::vector<platform::CleanRecord> records, bool preview) {
  CleanReport report;
  report.preview = preview;
  std::map<std::string, std::size_t> groupIndex;
  // Each group's list is made at its full size at once.
  std::map<std::string, std::size_t> groupSizes;
  const std::string* lastGroup = nullptr;
  std::size_t* lastSize = nullptr;
  for (const platform::CleanRecord& record : records) {
    if (!lastGroup || *lastGroup != record.group) {
      lastSize = &groupSizes[record.group];
      lastGroup = &record.group;
    }
    ++*lastSize;
  }
  // Records are moved out here. Non-removals go to settings; removals go to groups kept in
  // first-seen order, with groupIndex giving each name's position in report.groups.
  for (platform::CleanRecord& record : records) {
    if (!platform::isRemoval(record.kind)) {
      report.settings.push_back(std::move(record));
      continue;
    }
    auto [at, fresh] = groupIndex.try_emplace(record.group, report.groups.size());
    if (fresh) {
      CleanReport::Group group;
      splitGroup(record.group, group.target, group.option);
      group.entries.reserve(groupSizes[record.group]);
      report.groups.push_back(std::move(group));
    }
    CleanReport::Group& group = report.groups[at->second];
    // Items and bytes count only successful records; a failed record adds one to failed whatever
    // its own items.
    if (record.outcome == platform::status::Success) {
      group.items += record.items;
      group.bytes += record.bytes;
    } else {
      ++group.failed;
    }
    group.entries.push_back(std::move(record));
  }
  // The report's totals are the sums over the groups, so setting records count in none of them.
  for (const CleanReport::Group& group : report.groups) {
    report.items += group.items;
    report.bytes += group.bytes;
    report.failed += group.failed;
  }
  return report;
}

std::string toJson(const CleanReport& report) {
  std::string out;
  // About a hundred characters an entry besides its path: grown once, not doubled again and again.
  std::size_t expected = 256;
  for (const CleanReport::Group& group : report.groups) {
    for (const platform::CleanRecord& r : group.entries) expected += r.path.size() + 100;
  }
  out.reserve(expected);
  out += std::string("{\"preview\":") + (report.preview ? "true" : "false") + ",\"groups\":[";
  for (std::size_t g = 0; g < report.groups.size(); ++g) {
    const CleanReport::Group& group = report.groups[g];
    // A comma goes before every group but the first, keeping the array valid JSON.
    if (g) out += ",";
    out += "{\"target\":" + quoted(group.target) + ",\"option\":" + quoted(group.option) +
           ",\"items\":" + std::to_string(group.items) + ",\"bytes\":" + std::to_string(group.bytes) +
           ",\"failed\":" + std::to_string(group.failed) + ",\"entries\":[";
    for (std::size_t e = 0; e < group.entries.size(); ++e) {
      if (e) out += ',';
      appendEntryJson(out, group.entries[e]);
    }
    out += "]}";
  }
  out += "],\"settings\":[";
  for (std::size_t s = 0; s < report.settings.size(); ++s) {
    std::string target, option;
    // A setting is written with only the option half of its group; its target is dropped.
    splitGroup(report.settings[s].group, target, option);
    out += std::string(s ? "," : "") + "{\"option\":" + quoted(option) + ",\"path\":" + quoted(report.settings[s].path) +
           ",\"done\":" + (report.settings[s].outcome == platform::status::Success ? "true" : "false") + "}";
  }
  out += "],\"totals\":{\"items\":" + std::to_string(report.items) + ",\"bytes\":" + std::to_string(report.bytes) +
         ",\"failed\":" + std::to_string(report.failed) + "}}";
  return out;
}

// Each group gets one line, then indented lines for its failed entries and, in a preview only, for
// each entry that would go, so a finished clean lists only its failures.
std::string toText(const CleanReport& report) {
  std::string out;
  for (const CleanReport::Group& group : report.groups) {
    // A group with an empty target prints its option with no leading space.
    out += group.target + (group.target.empty() ? "" : " ") + group.option + ": " + std::to_string(group.items) +
           " items, " + sizeText(group.bytes) + (report.preview ? " to remove" : " removed");
    if (group.failed) out += ", " + std::to_string(group.failed) + " could not be removed";
    out += "\n";
    for (const platform::CleanRecord& r : group.entries) {
      if (r.outcome != platform::status::Success) {
        out += "  could not remove " + std::string(platform::recordKindName(r.kind)) + " " + r.path + ": " +
               failureReason(r.outcome) + "\n";
      } else if (report.preview) {
        out += "  " + std::string(platform::recordKindName(r.kind)) + " " + r.path;
        if (r.items > 1) out += " (" + std::to_string(r.items) + " items)";
        if (r.bytes) out += " (" + sizeText(r.bytes) + ")";
        out += "\n";
      }
    }
  }
  // The total line closes the text, and the string always ends with a newline.
  out += "Total: " + std::to_string(report.items) + " items, " + sizeText(report.bytes) +
         (report.preview ? " would be removed" : " removed");
  if (report.failed) out += "; " + std::to_string(report.failed) + " could not be removed";
  return out + "\n";
}

}  // namespace pgv::shell
