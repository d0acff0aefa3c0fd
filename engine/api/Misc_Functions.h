#pragma once
// The Misc_Functions class of the engine library: the traces Windows and its accessories
// keep, the Windows tweaks of the options page, and the small shell services the main
// program uses (folder picker, opening a page or program, a program's uninstaller).
//
// Its ShowLog event carries every registry value and key and every shredded file its
// operations remove, as the registry class and the shredder report them; the day's log
// file gets their lines from those two. An operation that fails ends there and raises
// its EngineError to the caller; missing keys, values and folders are no failures.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/api/ClassIds.h"
#include "engine/api/EngineObject.h"
#include "engine/api/LogListener.h"
#include "engine/api/Variant.h"

namespace pgv {

class Misc_Functions : public EngineObject {
 public:
  static constexpr const ClassId& kClassId = classid::Misc_Functions;

  // The ShowLog event; null stops it.
  virtual void setListener(LogListener* listener) = 0;
  // The CleanCommonDialogCompleted event, raised at the end of CleanCommonDialog.
  virtual void setCleanCommonDialogCompleted(std::function<void()> handler) = 0;

  // Shell services.
  // The folder the user picks, "" when cancelled. hwnd owns the picker.
  virtual std::string BrowseForFolder(std::int32_t hwnd) = 0;
  // The shell's "Open" on the text, hidden; success is not reported.
  virtual Variant OpenWeb(const std::string& site) = 0;
  virtual Variant RunProgram(const std::string& ProgramName) = 0;
  // Starts, minimised and with the focus, the uninstaller of the installed program whose
  // display name equals args without regard to case; nothing when none does. Of a
  // command that starts with a quoted program path only that path is started.
  virtual void CleanUninstall(const std::string& args) = 0;

  // Registry traces: each removes its key with everything below it.
  virtual Variant CleanRegEdit() = 0;
  // Raises CleanCommonDialogCompleted afterwards.
  virtual Variant CleanCommonDialog() = 0;
  virtual Variant DeleteDirectInputMRU() = 0;
  virtual Variant DeleteDirect3DMRU() = 0;
  virtual Variant DeleteDirectDrawMRU() = 0;
  virtual Variant CleanPrinterConnections() = 0;
  virtual Variant DeleteMsPaintMRU() = 0;
  virtual Variant CleanWordpadHistory() = 0;
  virtual Variant CleanFindHistory() = 0;
  virtual Variant CleanMediaPlayerHistory() = 0;
  virtual Variant CleanUserAssistHistory() = 0;
  // These two remove their key only while it has no subkeys.
  virtual Variant CleanRunDialog() = 0;
  virtual Variant CleanNetworkConnections() = 0;

  // Folder traces, shredded.
  // Both temporary folders (the user's and the Windows directory's), created again empty.
  virtual void CleanTemp() = 0;
  // The files of the CD-burning staging folder and its subfolders; the folders stay.
  virtual Variant DeleteCDBurningFolder() = 0;
  // The Templates folder with everything in it.
  virtual Variant DeleteTemplatesFolder() = 0;
  // The files named *.log in the Windows directory and every folder below it.
  virtual Variant CleanWindowsLogFiles() = 0;
  // The files of the Windows directory's Help folder and its subfolders. Always 0.
  virtual std::int32_t CleanWindowsHelpFiles() = 0;
  // The recent-documents lists of Explorer and the shortcuts of the Recent folder.
  virtual void CleanRecent() = 0;

  // Other traces.
  // Empties the recycle bins of all drives and sets CleanRecBen. Always 0.
  virtual std::int32_t CleanRecycleBin() = 0;
  virtual Variant CleanClipboard() = 0;
  // Deletes the shell's icon cache file, hidden or not, without a log line.
  virtual void CleanIconCash() = 0;

  // Tweaks of the options page.
  virtual Variant AddExploreFromHere(bool Flag) = 0;
  virtual Variant EnableBalloons(bool Flag) = 0;
  virtual Variant FlatWindows(bool Flag) = 0;
  virtual Variant BootFaster(bool Flag) = 0;
  virtual Variant EnableAutomaticSharing(bool Flag) = 0;
  virtual Variant Optimize_HardDisk_when_idle(bool Flag) = 0;
  // Flag true: the Run value key = program_name for the current user; false: the value
  // key removed for the current user and the machine.
  virtual Variant LoadOnStartUp(bool Flag, const std::string& key = "", const std::string& program_name = "") = 0;

  // False on creation; set by CleanRecycleBin.
  virtual bool CleanRecBen() = 0;
  virtual void setCleanRecBen(bool value) = 0;
};

}  // namespace pgv
