#pragma once
// The main window's side of the plug-ins page: the plug-in list it sends to the skin,
// the editor's new-plug-in command with its file and folder choosers, and the cleaning
// of the plug-ins the user ticked. Each command creates its own Plugins object; while a
// cleaning runs it is the window's `pl`, whose ShowLog goes to the live log view.
//
// A plug-ins file that cannot be read shows a plain message (the list is then empty),
// and so does a new plug-in that could not be stored, with the reason.

#include <string>
#include <string_view>

#include "shell/Dispatcher.h"

namespace pgv::shell {

class Program;

// Sends the plug-in list: its count, its names upper-cased, a cleared tick per plug-in
// and the reload flag. installedOnly lists only plug-ins whose Detect key exists.
void sendPluginList(Program& program, bool installedOnly);

// The handlers the command table names.
// IDC_FS_PLUGIN_NEW: a plug-in from the editor's fields.
Flow pluginNew(Program& program, std::string_view command, const std::string& args);
// IDC_FS_BROWSE_FF / IDC_FS_BROWSE_FOLDERS: the chosen file or folder for the editor.
Flow pluginBrowseFile(Program& program, std::string_view command, const std::string& args);
Flow pluginBrowseFolder(Program& program, std::string_view command, const std::string& args);
// IDC_FS_CLEANPLUGIN: cleans the plug-ins named in args, each followed by "|" (the table
// row shows the busy pointer around it).
Flow cleanPlugins(Program& program, std::string_view command, const std::string& args);
// IDC_FS_HPLUGINS / IDC_FS_SPLUGINS: the list of installed / all plug-ins.
Flow sendInstalledPlugins(Program& program, std::string_view command, const std::string& args);
Flow sendAllPlugins(Program& program, std::string_view command, const std::string& args);

}  // namespace pgv::shell
