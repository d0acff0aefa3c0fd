#pragma once
// The check box behind each flag position of a cleaning run (the skin variable under
// which a profile stores the option), so that what a clean removes can be grouped by
// the option that removed it, and so that a profile's stored choices can be turned back
// into a run's flag list.

#include <span>
#include <string>
#include <string_view>

namespace pgv::shell {

struct CleaningOptions {
  std::string_view command;                // the run's command, "IDC_FS_WIN"
  std::string_view target;                 // what the run cleans, "Windows"
  std::span<const char* const> checkBoxes;  // checkBoxes[i] belongs to flag position i
};

// The options of every cleaning run, in the order of the run table.
std::span<const CleaningOptions> cleaningOptions();
// The options of one run command, or null.
const CleaningOptions* findCleaningOptions(std::string_view command);
// The check box of a position; "" past the last one (Internet Explorer's start page,
// which every run passes on, is "_root.HomePage").
std::string checkBoxOf(std::string_view command, std::size_t position);

}  // namespace pgv::shell
