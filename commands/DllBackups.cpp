// The DLL cleaner's backups and restores.

#include "commands/DllBackups.h"

#include <algorithm>
#include <exception>

#include "commands/ShredderCommands.h"
#include "engine/api/Shredder.h"
#include "platform/Codepage.h"
#include "shell/MessageBox.h"
#include "shell/Program.h"
#include "shell/Texts.h"

namespace pgv::shell {
namespace {

// Upper-cases ASCII letters only; every other byte is left as it is. Drive roots and home paths
// are compared after this, so "c:\a.dll" and "C:\A.DLL" count as the same.
std::string upperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Takes the text after the last backslash, or the whole path when there is none: "C:\a\x.dll"
// gives "x.dll".
std::string lastComponent(const std::string& path) {
  const auto slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "x.dll" -> "x (n).dll"
std::string numberedName(const std::string& name, int n) {
  // A name without a dot also gets ".dll": ("x", 3) gives "x (3).dll".
  const auto dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? ".dll" : name.substr(dot);
  return stem + " (" + std::to_string(n) + ")" + extension;
}

}  // namespace

std::string DllBackups::folder() const { return program_.platform.system().programFolder() + "\\" + kFolderName; }

// A path needs a drive letter and colon, so "\\server\share\x.dll" is refused. "d:\x" becomes root
// "D:\", which must equal one listed drive once both are upper-cased.
bool DllBackups::onListedDrive(const std::string& path) {
  if (path.size() < 2 || path[1] != ':') return false;
  const std::string root = upperCase(path.substr(0, 2)) + "\\";
  const auto drives = program_.platform.files().logicalDrives();
  return std::any_of(drives.begin(), drives.end(), [&](const std::string& d) { return upperCase(d) == root; });
}

// An absent key yields the "" default. The name is looked up in its ANSI form and the result is
// converted back to UTF-8.
std::string DllBackups::homeOf(const std::string& name) {
  char buffer[4096] = {};
  const std::string key = platform::utf8ToAnsi(name);
  program_.platform.profile().getString(kSection, key.c_str(), "", buffer, sizeof buffer, recordFile());
  return platform::ansiToUtf8(buffer);
}

// The key is the slot name and the value is the original path; both go through the ANSI conversion
// that homeOf reverses.
bool DllBackups::writeRecord(const std::string& name, const std::string& home) {
  const std::string key = platform::utf8ToAnsi(name);
  const std::string value = platform::utf8ToAnsi(home);
  if (!program_.platform.profile().writeString(kSection, key.c_str(), value.c_str(), recordFile())) return false;
  // A record that does not read back as written could not restore the file.
  return homeOf(name) == home;
}

std::string DllBackups::slotFor(const std::string& path) {
  const std::string name = lastComponent(path);
  platform::Files& files = program_.platform.files();
  for (int n = 1;; ++n) {
    const std::string slot = n == 1 ? name : numberedName(name, n);
    if (files.attributes(folder() + "\\" + slot) == platform::attr::Invalid) return slot;
    if (upperCase(homeOf(slot)) == upperCase(path)) return slot;
  }
}

void DllBackups::tellFailure(const char* messageKey, const std::string& path, const char* titleKey) {
  Texts& texts = *program_.texts;
  // The message is the text followed by the path, so the user sees which file failed.
  program_.msgbox->ShowMsg(texts(messageKey) + " " + path, texts(titleKey), 0, 1);
}

std::vector<std::string> DllBackups::remove(const std::vector<std::string>& paths, bool backup) {
  std::vector<std::string> removed;
  pgv::Shredder* sh = program_.shredder ? program_.shredder->sh() : nullptr;
  // Without a shredder, nothing is removed and nothing is backed up.
  if (!sh) return removed;
  platform::Files& files = program_.platform.files();
  for (const std::string& path : paths) {
    // Skipped paths are not returned, so they stay on the orphan list.
    if (path.empty() || !onListedDrive(path)) continue;
    if (backup) {
      const std::string slot = slotFor(path);
      if (files.copyFile(path, folder() + "\\" + slot, false) != platform::status::Success ||
          !writeRecord(slot, path)) {
        tellFailure("msgDllBackupFailed", path, "msg31");
        // Paths removed earlier stay removed. This path and all later ones are left untouched and
        // unshredded.
        return removed;
      }
    }
    try {
      sh->FileShred(path);
    } catch (const std::exception&) {
      // Shredding failures are silent; the file stays listed only if it is still there.
    }
    // Listed as removed even when shredding threw.
    removed.push_back(path);
  }
  return removed;
}

bool DllBackups::restore(const std::vector<std::string>& names) {
  platform::Files& files = program_.platform.files();
  for (const std::string& name : names) {
    if (name.empty()) continue;
    const std::string home = homeOf(name);
    // Restoring to an unlisted drive is skipped without a message, and the loop goes on.
    if (!home.empty() && !onListedDrive(home)) continue;  // keeps its backup
    const std::string copy = folder() + "\\" + name;
    // A backup without a record counts as a failed copy; the message then names the backup file
    // instead of a home.
    if (home.empty() || files.copyFile(copy, home, false) != platform::status::Success) {
      tellFailure("msgDllRestoreFailed", home.empty() ? name : home, "msg31");
      return false;
    }
    try {
      // A fresh engine shredder is used here, not the program's. If it fails, the backup stays and
      // appears again in the restore list.
      auto shredder = program_.engine.create<pgv::Shredder>();
      shredder->FileShred(copy);
    } catch (const std::exception&) {
    }
  }
  // Also true for an empty list or one whose names were all skipped.
  return true;
}

std::vector<std::string> DllBackups::restoreList() {
  std::vector<platform::FindEntry> entries;
  std::vector<std::string> names;
  // A failed search gives an empty list; restore.ini is not a *.dll, so it never appears.
  if (program_.platform.files().find(folder() + "\\*.dll", entries) != platform::status::Success) return names;
  for (const platform::FindEntry& entry : entries) {
    if (entry.name != "." && entry.name != "..") names.push_back(entry.name);
  }
  return names;
}

}  // namespace pgv::shell
