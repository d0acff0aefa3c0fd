#pragma once
// What a preview would remove or a clean removed, grouped by option, with totals: the
// preview list and the summary after a clean, as one JSON document (for the skin and for
// scripts) or as text (for the command line).
//
// JSON: {"preview":true|false,
//        "groups":[{"target":"Windows","option":"_root.WIN_TF",
//                   "items":N,"bytes":B,"failed":F,
//                   "entries":[{"kind":"file","path":"C:\\...","bytes":3,"items":1,
//                               "removed":true}, {..., "removed":false,"reason":"in use"}]}],
//        "settings":[{"option":..,"path":..}],
//        "totals":{"items":N,"bytes":B,"failed":F}}
// Paths are whole strings; sizes are numbers of bytes; "items" and "bytes" count what was
// (or would be) removed, "failed" what could not be. Registry writes that a run makes
// besides its removals (AutoComplete on or off, the start page) are "settings".

#include <cstdint>
#include <string>
#include <vector>

#include "platform/recording/CleanRecorder.h"

namespace pgv::shell {

struct CleanReport {
  struct Group {
    std::string target;  // "Windows", "Internet Explorer", "Plug-ins"
    std::string option;  // the check box ("_root.WIN_TF") or the plug-in's name
    std::uint64_t items = 0;
    std::uint64_t bytes = 0;
    std::uint64_t failed = 0;
    std::vector<platform::CleanRecord> entries;
  };
  bool preview = false;
  std::vector<Group> groups;                     // in the order the options ran
  std::vector<platform::CleanRecord> settings;   // registry writes besides the removals
  std::uint64_t items = 0;
  std::uint64_t bytes = 0;
  std::uint64_t failed = 0;
};

// The group name under which a plug-in's removals are recorded.
std::string pluginGroup(const std::string& pluginName);

CleanReport makeCleanReport(std::vector<platform::CleanRecord> records, bool preview);
std::string toJson(const CleanReport& report);
// Text for people: one block per option, the failures with their reasons, the totals.
std::string toText(const CleanReport& report);
// Why an item could not be removed, in words ("in use by another program", "access denied").
std::string failureReason(platform::Status status);

}  // namespace pgv::shell
