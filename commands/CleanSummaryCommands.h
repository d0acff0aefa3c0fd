#pragma once
// The preview before a clean and the summary after it, for the cleaning pages.
//
// "IDC_FS_PREVIEW" with the argument "<command>|<its argument>" (a run command and its
// flag list, "IDC_FS_WIN|1,0,1,...", or the plug-ins command and its names,
// "IDC_FS_CLEANPLUGIN|PhotoBox|") runs that clean over the recording platform in preview
// mode and sets "_root.CleanPreview" to the list (JSON, commands/CleanReport.h). Nothing
// of the machine changes and no log line is written.
//
// Every clean of a cleaning page (the run commands and "IDC_FS_CLEANPLUGIN") runs recorded
// and afterwards sets "_root.CleanSummary" to what it removed and what it could not.

#include <string>
#include <string_view>

#include "shell/Dispatcher.h"

namespace pgv::shell {

inline constexpr const char* kPreviewVariable = "_root.CleanPreview";
inline constexpr const char* kSummaryVariable = "_root.CleanSummary";

Flow previewClean(Program& program, std::string_view command, const std::string& args);
Flow cleanWithSummary(Program& program, std::string_view command, const std::string& args);

}  // namespace pgv::shell
