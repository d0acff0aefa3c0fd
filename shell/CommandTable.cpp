// The command table of the main window: one row per command, naming the method that
// handles it and the flags that say what the dispatcher does around it (see
// shell/Dispatcher.h). A row without a handler belongs to a subsystem that is not built
// yet; its command runs only the dispatcher's opening and closing steps. A new subsystem
// adds its rows here and nothing else: no forwarding functions.

#include "commands/CleanSummaryCommands.h"
#include "commands/CleaningRuns.h"
#include "commands/ConnectionBooster.h"
#include "commands/DllCleaner.h"
#include "commands/IECommands.h"
#include "commands/MemoryTools.h"
#include "commands/PluginCommands.h"
#include "commands/RegCleanerCommands.h"
#include "commands/ScheduleCommands.h"
#include "commands/ShredderCommands.h"
#include "commands/StartupManagers.h"
#include "commands/WinePrefixCommands.h"
#include "shell/CommandHandlers.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Program.h"
#include "shell/Settings.h"

namespace pgv::shell {
namespace {

using cmdflag::Busy;
using cmdflag::Completion;

constexpr Command kCommands[] = {
    {"IDC_FS_DRAG", on<&Program::main, &MainWindow::Drag>},
    {"IDC_FS_MINIMIZE", on<&Program::main, &MainWindow::Minimize>},
    {"IDC_FS_CLOSE", on<&Program::main, &MainWindow::Close>},
    {"IDC_FS_HELP", on<&Program::main, &MainWindow::Help>},
    {"IDC_FS_WEBSITE", on<&Program::main, &MainWindow::Website>},
    {"IDC_FS_CHECKUPDATES", on<&Program::main, &MainWindow::CheckUpdates>},
    {"IDC_FS_HD_BROWSE", on<&Program::main, &MainWindow::HdBrowse>},
    {"IDC_FS_LANGUAGE", on<&Program::main, &MainWindow::Language>},
    // The start-up and Windows options, then the completion box.
    {"IDC_FS_OPT", on<&Program::settings, &Settings::ApplyOptions>, Completion},
    // Cleaning runs: the targets' steps are the rows of commands/CleaningRuns.cpp.
    {"IDC_FS_IE", runCleaningCommand, Busy},
    {"IDC_FS_NS", runCleaningCommand, Busy},
    {"IDC_FS_FF", runCleaningCommand, Busy},
    {"IDC_FS_OP", runCleaningCommand, Busy},
    {"IDC_FS_AOL", runCleaningCommand, Busy},
    {"IDC_FS_MSN", runCleaningCommand, Busy},
    {"IDC_FS_ICQ", runCleaningCommand, Busy},
    {"IDC_FS_YAHOO", runCleaningCommand, Busy},
    {"IDC_FS_WIN", runCleaningCommand, Busy},
    {"IDC_FS_MO", runCleaningCommand, Busy},
    {"IDC_FS_WINEPREFIX", runCleaningCommand, Busy},
    {"IDC_FS_WINEPREFIXES", listWinePrefixes, Busy},
    // What a clean of a cleaning page would remove ("IDC_FS_PREVIEW" "<command>|<argument>").
    {"IDC_FS_PREVIEW", previewClean, Busy},
    // Internet Explorer privacy switches: the completion box follows each, whatever happened.
    {"IDC_FS_HIDETYPEDURLS", runPrivacySwitch, Completion},
    {"IDC_FS_SHOWTYPEDURLS", runPrivacySwitch, Completion},
    {"IDC_FS_HIDEFAVORITES", runPrivacySwitch, Completion},
    {"IDC_FS_SHOWFAVORITES", runPrivacySwitch, Completion},
    {"IDC_FS_HIDEPASSWORD", runPrivacySwitch, Completion},
    {"IDC_FS_SHOWPASSWORD", runPrivacySwitch, Completion},
    // Shredder.
    {"IDC_FS_ADDFILETOSHRED", on<&Program::shredder, &ShredderCommands::AddFileToShred>},
    {"IDC_FS_ADDFOLDERSTOSHRED", on<&Program::shredder, &ShredderCommands::AddFoldersToShred>},
    {"IDC_FS_SHREDFILESDEL", on<&Program::shredder, &ShredderCommands::DropPendingFile>},
    {"IDC_FS_SHREDFOLDERSDEL", on<&Program::shredder, &ShredderCommands::DropPendingFolder>},
    {"IDC_FS_SHREDFILES", on<&Program::shredder, &ShredderCommands::ShredFiles>},
    {"IDC_FS_SHREDFOLDERS", on<&Program::shredder, &ShredderCommands::ShredFolders>},
    {"ID_FS_CANCELSHREDDER", on<&Program::shredder, &ShredderCommands::CancelShredder>},
    {"IDC_FS_SH_SFSO", on<&Program::shredder, &ShredderCommands::SetFreeSpaceOnly>},
    {"IDC_FS_HD_SHRED", on<&Program::shredder, &ShredderCommands::SetDrive>},
    {"IDC_FS_SHREDDRIVE", on<&Program::shredder, &ShredderCommands::ShredDrive>},
    {"IDC_FS_DELETE", on<&Program::shredder, &ShredderCommands::DeleteByType>},
    // Registry cleaner and its backups.
    {"IDC_FS_SCAN_REG", on<&Program::regCleaner, &RegCleanerCommands::ScanReg>, Busy},
    {"IDC_FS_CLEAN_REG", on<&Program::regCleaner, &RegCleanerCommands::CleanReg>},
    {"IDC_FS_RESTORREGLIST", on<&Program::regCleaner, &RegCleanerCommands::sendRestoreList>},
    {"IDC_FS_RESTOREBACK", on<&Program::regCleaner, &RegCleanerCommands::Rescan>, Busy},
    {"IDC_FS_RESTOREREG", on<&Program::regCleaner, &RegCleanerCommands::RestoreReg>, Busy},
    // DLL cleaner and its backups.
    {"IDC_FS_DLL_HD", on<&Program::dllCleaner, &DllCleaner::SetDrive>},
    {"IDC_FS_DLL_BBD", on<&Program::dllCleaner, &DllCleaner::SetBackup>},
    {"IDC_FS_DLLCLEANER", on<&Program::dllCleaner, &DllCleaner::Scan>},
    {"IDC_FS_DLL", on<&Program::dllCleaner, &DllCleaner::Remove>},
    {"IDC_FS_RESTORE", on<&Program::dllCleaner, &DllCleaner::Restore>},
    {"IDC_FS_RESTORENOW", on<&Program::dllCleaner, &DllCleaner::SendRestoreList>},
    // Plug-ins.
    // Plug-ins: each command makes its own Plugins object (commands/PluginCommands.h).
    {"IDC_FS_PLUGIN_NEW", pluginNew},
    {"IDC_FS_BROWSE_FF", pluginBrowseFile},
    {"IDC_FS_BROWSE_FOLDERS", pluginBrowseFolder},
    {"IDC_FS_CLEANPLUGIN", cleanWithSummary, Busy},
    {"IDC_FS_HPLUGINS", sendInstalledPlugins},
    {"IDC_FS_SPLUGINS", sendAllPlugins},
    // Scheduler.
    {"IDC_FS_SAVESCHEDULEOPTIONS", saveScheduleOptions, Completion},
    // Start-up and uninstall managers.
    {"IDC_FS_WHICHITEM", removeStartupEntry, Busy},
    {"IDC_FS_UNISTALLPROGRAMS", startUninstaller, Busy},
    // Connection booster.
    {"IDC_FS_CONNECTION", chooseConnection},
    {"AUTOMATIC-A", acceptBoosterMode},
    {"AUTOMATIC-B", acceptBoosterMode},
    {"AUTOMATIC-C", acceptBoosterMode},
    {"AUTOMATIC-D", acceptBoosterMode},
    {"AUTOMATIC-E", acceptBoosterMode},
    {"AUTOMATIC-F", acceptBoosterMode},
    {"AUTOMATIC-G", acceptBoosterMode},
    {"WINDOWS DEFAULT", acceptBoosterMode},
    {"IDC_FS_ADVANCEDMODEFINISHED", finishAdvancedMode},
    // The wizard mode's button shows the completion box and nothing else.
    {"IDC_FS_ISB_WIZARDMODE", acceptBoosterMode, Completion},
    {"IDC_FS_PINGSETTINGS", savePingSettings},
    {"ID_FS_MINSTEPPER", storePingStep},
    {"IDC_FS_INTERNET SETTINGS", openControlPanel},
    {"IDC_FS_SYSTEM PROPERTIES", openControlPanel},
    {"IDC_FS_MODEM SETTINGS", openControlPanel},
    {"IDC_FS_NETWORK SETTINGS", openControlPanel},
    // Memory tools.
    {"IDC_FS_SCROLL", on<&Program::memory, &MemoryTools::FreeMemory>, Busy},
};

}  // namespace

std::span<const Command> mainWindowCommands() { return kCommands; }

}  // namespace pgv::shell
