// Misc_Functions: the trace cleaners of Windows and its accessories.

#include "engine/cleaners/FolderPaths.h"
#include "engine/cleaners/Misc_Functions.h"
#include "engine/services/FileHelpers.h"
#include "engine/services/System.h"
#include "engine/services/cRegistry.h"
#include "engine/shredder/Shredder.h"
#include "platform/Clipboard.h"
#include "platform/Platform.h"
#include "platform/RecycleBins.h"

namespace pgv::engine {
namespace {

// kExplorer and kApplets carry their root in the text because removeTree takes full paths.
// kShellFolders and kAdvanced are relative to a root that ValueEx is given separately.
constexpr const char* kExplorer = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
constexpr const char* kApplets = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Applets";
constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char* kAdvanced = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";

// Passes the shredder's ShowLog on as the cleaner's own.
class ShredLog : public ShredderListener {
 public:
  // The target is not owned. When it is null, each message is dropped.
  explicit ShredLog(LogListener* target) : target_(target) {}
  void ShowLog(const std::string& Msg) override {
    if (target_) target_->ShowLog(Msg);
  }

 private:
  LogListener* target_;
};

platform::Files& files() { return platform::current().files(); }

// Creates folder again, with the folders above it that are missing.
void recreateFolder(const std::string& folder) {
  // The code of the raised error is the platform status of the failed creation.
  const platform::Status s = createFolderTree(files(), folder);
  if (s != platform::status::Success) throw EngineError(s, "PGVX.Misc_Functions", "Cannot create the folder " + folder);
}

}  // namespace

// ---- registry traces ----------------------------------------------------------------

Variant Misc_Functions::CleanRegEdit() {
  removeTree(std::string(kApplets) + "\\Regedit");
  return {};
}

Variant Misc_Functions::CleanCommonDialog() {
  removeTree(std::string(kExplorer) + "\\ComDlg32");
  // Runs once the tree removal has returned. When no handler was set, nothing is called.
  if (completed_) completed_();
  return {};
}

Variant Misc_Functions::DeleteDirectInputMRU() {
  removeTree("HKEY_CURRENT_USER\\Software\\Microsoft\\DirectInput\\MostRecentApplication");
  return {};
}

Variant Misc_Functions::DeleteDirect3DMRU() {
  removeTree("HKEY_CURRENT_USER\\Software\\Microsoft\\Direct3D\\MostRecentApplication");
  return {};
}

Variant Misc_Functions::DeleteDirectDrawMRU() {
  removeTree("HKEY_CURRENT_USER\\Software\\Microsoft\\DirectDraw\\MostRecentApplication");
  return {};
}

Variant Misc_Functions::CleanPrinterConnections() {
  removeTree("HKEY_CURRENT_USER\\Printers\\Connections");
  return {};
}

Variant Misc_Functions::DeleteMsPaintMRU() {
  removeTree(std::string(kApplets) + "\\Paint\\Recent File List");
  return {};
}

Variant Misc_Functions::CleanWordpadHistory() {
  removeTree(std::string(kApplets) + "\\Wordpad\\Recent File List");
  return {};
}

Variant Misc_Functions::CleanFindHistory() {
  removeTree("HKEY_CURRENT_USER\\Software\\Microsoft\\Search Assistant\\ACMru");
  return {};
}

Variant Misc_Functions::CleanMediaPlayerHistory() {
  removeTree("HKEY_CURRENT_USER\\Software\\Microsoft\\MediaPlayer\\Player\\RecentFileList");
  removeTree("HKEY_CURRENT_USER\\Software\\Microsoft\\MediaPlayer\\Player\\RecentURLList");
  return {};
}

Variant Misc_Functions::CleanUserAssistHistory() {
  const std::string userAssist = std::string(kExplorer) + "\\UserAssist\\";
  // Only the Count subkeys below the two GUID keys are removed; the GUID keys themselves stay.
  removeTree(userAssist + "{5E6AB780-7743-11CF-A12B-00AA004AE837}\\Count");
  removeTree(userAssist + "{75048700-EF1F-11D0-9888-006097DEACF9}\\Count");
  return {};
}

Variant Misc_Functions::CleanRunDialog() {
  // DeleteKey on a path relative to HKEY_CURRENT_USER: a RunMRU key that has subkeys stays in
  // place.
  deleteUserKey("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU");
  return {};
}

Variant Misc_Functions::CleanNetworkConnections() {
  deleteUserKey("Network\\Connections");
  return {};
}

// ---- folder traces ------------------------------------------------------------------

void Misc_Functions::CleanTemp() {
  System system;
  // Without "Local Settings" there is no user temp folder: the suffix alone would name
  // "\temp" at the root of the current drive, which is nobody's temp folder.
  const std::string folders[] = {folderBelow(shellFolder("Local Settings"), "temp"),
                                 folderBelow(system.getWDirectory(), "temp")};
  // With contentsOnly false the temp folders themselves are shredded too. That is why both are
  // created again afterwards.
  for (const std::string& folder : folders) shredFolder(folder, "*", false);
  for (const std::string& folder : folders) {
    // Only the folders that shredFolder accepted are created, so an empty or root-only path is
    // never created.
    if (isCleanableFolder(folder)) recreateFolder(folder);
  }
}

Variant Misc_Functions::DeleteCDBurningFolder() {
  // Only the contents are shredded; the CD Burning folder itself stays.
  shredFolder(shellFolder("CD Burning"), "*", true);
  return {};
}

Variant Misc_Functions::DeleteTemplatesFolder() {
  // The Templates folder goes as well and, unlike the temp folders, is not created again.
  shredFolder(shellFolder("Templates"), "*", false);
  return {};
}

Variant Misc_Functions::CleanWindowsLogFiles() {
  // Uses the directory read in the constructor. Only files matching "log" are shredded, through
  // every subfolder, and the Windows folder itself stays.
  shredFolder(windowsDirectory_, "log", true);
  return {};
}

std::int32_t Misc_Functions::CleanWindowsHelpFiles() {
  System system;
  shredFolder(folderBelow(system.getWDirectory(), "Help"), "*", true);
  return 0;
}

void Misc_Functions::CleanRecent() {
  // The Recent folder is read before the registry trees are removed.
  const std::string recent = shellFolder("Recent");
  removeTree("HKey_Current_User\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs");
  removeTree(std::string(kExplorer) + "\\StreamMRU");
  removeTree(std::string(kExplorer) + "\\Streams");
  // The entries are shortcuts, which the shredder deletes without overwriting or logging.
  shredFolder(recent, "*", true);
}

// ---- other traces -------------------------------------------------------------------

std::int32_t Misc_Functions::CleanRecycleBin() {
  const auto bins = platform::openRecycleBins(platform::current());
  // Nothing to empty is no failure, and a failure is not reported either.
  [[maybe_unused]] const platform::Status ignored = bins->emptyAll();
  bins->updateIcon();
  // Set whatever emptyAll returned; CleanRecBen reports it.
  cleanRecBen_ = true;
  return 0;
}

Variant Misc_Functions::CleanClipboard() {
  [[maybe_unused]] const platform::Status ignored = platform::openClipboard(platform::current())->empty();
  return {};
}

void Misc_Functions::CleanIconCash() {
  cRegistry reg;
  // The setValue calls below take no key. They rely on reg as this ValueEx call left it.
  const Variant hidden = reg.ValueEx(HKEY_CURRENT_USER, kAdvanced, "hidden", REG_DWORD, Variant());
  // When hidden is 2, 1 is written now and 2 is written back at the end. Any other value, or a
  // non-integer, leaves the setting untouched.
  const bool wereHidden = hidden.isInteger() && hidden.toLong() == 2;
  if (wereHidden) reg.setValue(Variant(std::int32_t{1}));
  // Whatever happens to the file, the user's choice of hidden files is put back.
  struct RestoreHidden {
    cRegistry& reg;
    bool active;
    // Runs on every way out of this method: the early return, the end, or an exception.
    ~RestoreHidden() {
      if (!active) return;
      try {
        reg.setValue(Variant(std::int32_t{2}));
      } catch (const EngineError&) {
        // The key was writable a moment ago; nothing better can be done here.
      }
    }
  } restore{reg, wereHidden};

  std::string windows = platform::current().system().windowsDirectory();
  // Used only when the platform reports no Windows directory.
  if (windows.empty()) windows = "C:\\WINDOWS";
  const std::string cache = windows + "\\ShellIconCache";
  // A missing cache file ends the call here; the hidden setting is still restored.
  if (files().attributes(cache) == platform::attr::Invalid) return;
  // Attributes such as read-only are cleared first so that the deletion is not refused by them.
  // Neither result is checked.
  [[maybe_unused]] const platform::Status cleared = files().setAttributes(cache, platform::attr::Normal);
  [[maybe_unused]] const platform::Status deleted = files().deleteFile(cache);
}

// ---- helpers ------------------------------------------------------------------------

void Misc_Functions::shredFolder(const std::string& folder, const std::string& extension, bool contentsOnly) {
  // Empty paths, a suffix alone or a drive root end the call before any shredder is made.
  if (!isCleanableFolder(folder)) return;
  ShredLog log(listener_);
  Shredder sh;
  sh.setListener(&log);
  sh.FolderShred(folder, contentsOnly, extension, true, 0, 0);
}

std::string Misc_Functions::shellFolder(const std::string& name) {
  cRegistry reg;
  // An empty Variant is the fallback, so a missing value comes back as "".
  return reg.ValueEx(HKEY_CURRENT_USER, kShellFolders, name, REG_SZ, Variant()).toText();
}

}  // namespace pgv::engine
