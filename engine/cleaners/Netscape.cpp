// Netscape: profile discovery and the profile files.

#include "engine/cleaners/Netscape.h"

#include <vector>

#include "engine/api/IE.h"
#include "engine/cleaners/CleanerPaths.h"
#include "engine/cleaners/CleanerShred.h"
#include "engine/services/EngineObjects.h"
#include "engine/services/cRegistry.h"
#include "engine/shredder/Shredder.h"
#include "platform/Codepage.h"
#include "platform/Platform.h"

namespace pgv::engine {
namespace {

// The profile locations, in the order they are tried.
constexpr const char* kNetscapeProfiles = "\\netscape\\nsb\\Profiles";
constexpr const char* kMozillaProfiles = "\\Mozilla\\Profiles\\default";

// The names in the folder in the order the file search lists them, "." and ".." left out.
std::vector<std::string> entriesOf(const std::optional<std::string>& folder) {
  std::vector<std::string> names;
  // A location reached through a link lies outside the machine, possibly: not listed.
  if (!folder || !safeToClean(*folder + "\\*")) return names;
  std::vector<platform::FindEntry> entries;
  if (platform::current().files().find(*folder + "\\*", entries) != platform::status::Success) return names;
  for (const platform::FindEntry& entry : entries) {
    if (entry.name != "." && entry.name != "..") names.push_back(entry.name);
  }
  return names;
}

bool containsNoCase(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) return false;
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    if (platform::equalsNoCase(text.substr(i, word.size()), word)) return true;
  }
  return false;
}

}  // namespace

Netscape::Netscape() {
  GetNSProfiles();
  // Without a profile folder the derived paths stay empty: a suffix alone is no path.
  if (profile_.empty()) return;
  cache_ = collapseDoubledBackslashes(profile_ + "\\cache");
  history_ = collapseDoubledBackslashes(profile_ + "\\history.dat");
  bookmarks_ = collapseDoubledBackslashes(profile_ + "\\bookmarks.html");
  cookies_ = collapseDoubledBackslashes(profile_ + "\\cookies.txt");
  formHistory_ = collapseDoubledBackslashes(profile_ + "\\formhistory.dat");
}

void Netscape::GetNSProfiles() {
  cRegistry reg;
  reg.setListener(&relay_);
  const std::string appData = shellFolderValue(reg, "AppData");
  profile_.clear();
  std::optional<std::string> location = pathUnder(appData, kNetscapeProfiles);
  std::vector<std::string> entries = entriesOf(location);
  if (entries.empty()) {
    location = pathUnder(appData, kMozillaProfiles);
    entries = entriesOf(location);
  }
  // The entry listed last wins.
  for (const std::string& entry : entries) profile_ = collapseDoubledBackslashes(*location + "\\" + entry);
}

std::optional<std::string> Netscape::derived(const std::string& path) const {
  if (path.empty()) return std::nullopt;
  return path;
}

std::optional<std::string> Netscape::inProfile(const char* suffix) const { return pathUnder(profile_, suffix); }

bool Netscape::isMozilaaProfile() const { return containsNoCase(profile_, "mozilaa"); }

Variant Netscape::Delete_History() {
  Shredder sh;
  sh.setListener(&relay_);
  shredFileAt(sh, derived(history_));
  return {};
}

Variant Netscape::Delete_Cache() {
  Shredder sh;
  sh.setListener(&relay_);
  shredFolderAt(sh, derived(cache_), true);
  return {};
}

Variant Netscape::Delete_Cookies() {
  Shredder sh;
  sh.setListener(&relay_);
  if (isMozilaaProfile()) {
    // A local object: its own log lines reach the day's log file, not this ShowLog.
    std::unique_ptr<pgv::IE> ie = createEngineObject<pgv::IE>();
    ie->Remove_Cookies();
  } else {
    shredFileAt(sh, derived(cookies_));
  }
  return {};
}

Variant Netscape::Delete_Mail() {
  Shredder sh;
  sh.setListener(&relay_);
  // Only the files named "Trash" without an extension: every account's deleted mail.
  shredFolderAt(sh, inProfile("\\mail"), true, "Trash");
  return {};
}

Variant Netscape::Delete_AutoComplete() {
  Shredder sh;
  sh.setListener(&relay_);
  shredFileAt(sh, derived(isMozilaaProfile() ? history_ : formHistory_));
  return {};
}

}  // namespace pgv::engine
