#pragma once
// Misc_Functions: Windows traces and tweaks, and the shell services of the main program.
// The shell services reach the user through the platform's shell (the skin host).
//
// The operations are split over two files at their seam: Misc_Functions.cpp holds the
// shell services and the tweaks, Misc_FunctionsCleaners.cpp the trace cleaners.

#include <functional>
#include <string>

#include "engine/api/Misc_Functions.h"

namespace pgv::engine {

class Misc_Functions : public pgv::Misc_Functions {
 public:
  // Reads the Windows directory once, for CleanWindowsLogFiles.
  Misc_Functions();

  void setListener(LogListener* listener) override { listener_ = listener; }
  void setCleanCommonDialogCompleted(std::function<void()> handler) override { completed_ = std::move(handler); }

  std::string BrowseForFolder(std::int32_t hwnd) override;
  Variant OpenWeb(const std::string& site) override;
  Variant RunProgram(const std::string& ProgramName) override;
  void CleanUninstall(const std::string& args) override;

  Variant CleanRegEdit() override;
  Variant CleanCommonDialog() override;
  Variant DeleteDirectInputMRU() override;
  Variant DeleteDirect3DMRU() override;
  Variant DeleteDirectDrawMRU() override;
  Variant CleanPrinterConnections() override;
  Variant DeleteMsPaintMRU() override;
  Variant CleanWordpadHistory() override;
  Variant CleanFindHistory() override;
  Variant CleanMediaPlayerHistory() override;
  Variant CleanUserAssistHistory() override;
  Variant CleanRunDialog() override;
  Variant CleanNetworkConnections() override;

  void CleanTemp() override;
  Variant DeleteCDBurningFolder() override;
  Variant DeleteTemplatesFolder() override;
  Variant CleanWindowsLogFiles() override;
  std::int32_t CleanWindowsHelpFiles() override;
  void CleanRecent() override;

  std::int32_t CleanRecycleBin() override;
  Variant CleanClipboard() override;
  void CleanIconCash() override;

  Variant AddExploreFromHere(bool Flag) override;
  Variant EnableBalloons(bool Flag) override;
  Variant FlatWindows(bool Flag) override;
  Variant BootFaster(bool Flag) override;
  Variant EnableAutomaticSharing(bool Flag) override;
  Variant Optimize_HardDisk_when_idle(bool Flag) override;
  Variant LoadOnStartUp(bool Flag, const std::string& key, const std::string& program_name) override;

  bool CleanRecBen() override { return cleanRecBen_; }
  void setCleanRecBen(bool value) override { cleanRecBen_ = value; }

 private:
  // The registry object of one operation (reg): a full key path removed with all below it.
  void removeTree(const std::string& fullPath);
  // DeleteKey of one key of HKEY_CURRENT_USER: only a key without subkeys goes.
  void deleteUserKey(const std::string& path);
  // Deletes the named values of a key; missing ones are skipped.
  void deleteValues(std::int32_t root, const std::string& key, std::initializer_list<const char*> names);
  void setDword(std::int32_t root, const std::string& key, const std::string& name, std::int32_t value);
  void setText(std::int32_t root, const std::string& key, const std::string& name, const std::string& value);
  // The shredder of one operation (sh): the files of folder that match extension, in all
  // its subfolders; the folders themselves too unless contentsOnly. A folder that is not
  // a cleanable absolute folder (empty, the suffix alone, a drive root) is left alone.
  void shredFolder(const std::string& folder, const std::string& extension, bool contentsOnly);
  // A folder value of the user's Shell Folders key; "" when missing.
  static std::string shellFolder(const std::string& name);

  LogListener* listener_ = nullptr;
  std::function<void()> completed_;
  std::string windowsDirectory_;
  bool cleanRecBen_ = false;
};

}  // namespace pgv::engine
