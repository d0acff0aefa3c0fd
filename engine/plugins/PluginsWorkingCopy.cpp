// PluginsWorkingCopy: the short-lived plain copy of the plug-ins file.

#include "engine/plugins/PluginsWorkingCopy.h"

#include <set>

#include "engine/plugins/WholeFile.h"
#include "engine/services/FileHelpers.h"
#include "engine/services/ModuleHelpers.h"
#include "platform/Platform.h"
#include "platform/Random.h"

namespace pgv::engine {
namespace {

namespace status = platform::status;

platform::Files& files() { return platform::current().files(); }

// The folders of working copies alive in this process: never swept.
std::set<std::string>& liveFolders() {
  // It is static, so every working copy of the process shares it: makeFolder adds a folder, remove
  // drops it, and cleanUpAfterOthers skips whatever is listed.
  static std::set<std::string> folders;
  return folders;
}

std::string baseFolder() {
  // An empty answer for local application data falls back to the program folder.
  std::string base = SpecialFolder(platform::csidl::LocalAppData);
  if (base.empty()) base = platform::current().system().programFolder();
  return base;
}

std::string randomHex() {
  std::uint8_t bytes[8];
  // A failed random source gives "", and makeFolder treats that as failure.
  if (platform::randomBytes(bytes) != status::Success) return {};
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t b : bytes) {
    // Each byte gives two uppercase digits, high nibble first: 0x3C becomes "3C", so eight bytes
    // make 16 characters.
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0F];
  }
  return text;
}

// Failures of either step are ignored; a folder left behind can be swept by a later
// cleanUpAfterOthers once it is no longer live.
void removeCopyFolder(const std::string& folder) {
  (void)wipeAndDelete(files(), folder + "\\" + PluginsWorkingCopy::kFileName);
  // Only an emptied folder goes; anything else someone put there stays.
  (void)files().removeDirectory(folder);
}

}  // namespace

// The destructor runs remove(), so the plain copy never outlives this object; remove does nothing
// when no folder was made.
PluginsWorkingCopy::~PluginsWorkingCopy() { remove(); }

std::string PluginsWorkingCopy::legacyPath() { return WindowsFolder() + "\\" + kFileName; }

void PluginsWorkingCopy::cleanUpAfterOthers(const std::function<bool(const std::vector<std::uint8_t>&)>& keep) {
  const std::string legacy = legacyPath();
  platform::FindEntry info;
  // Only a non-folder entry at the legacy path is considered.
  if (files().fileInfo(legacy, info) == status::Success && !(info.attributes & platform::attr::Directory)) {
    std::string content;
    // A link is only unlinked: what it points at was never ours.
    const bool isLink = info.attributes & platform::attr::ReparsePoint;
    // A regular file is wiped only after keep has taken its content; if it cannot be read, or keep
    // returns false, it stays for a later call.
    if (isLink || (readWholeFile(files(), legacy, content) == status::Success &&
                   keep(std::vector<std::uint8_t>(content.begin(), content.end())))) {
      (void)wipeAndDelete(files(), legacy);
    }
  }
  const std::string base = baseFolder();
  std::vector<platform::FindEntry> entries;
  // Entries under the base folder whose names start with the prefix are candidates; a failed
  // search ends the cleanup without a report.
  if (files().find(base + "\\" + kFolderPrefix + "*", entries) != status::Success) return;
  for (const platform::FindEntry& entry : entries) {
    const std::string folder = base + "\\" + entry.name;
    // Files with the prefix, and the folders of copies still alive in this process, are skipped.
    if (!(entry.attributes & platform::attr::Directory) || liveFolders().count(folder)) continue;
    if (entry.attributes & platform::attr::ReparsePoint) continue;  // never walked into
    removeCopyFolder(folder);
  }
}

bool PluginsWorkingCopy::makeFolder() {
  const std::string base = baseFolder();
  // Up to four random names are tried; only AlreadyExists leads to another try, and any other
  // failure ends at once.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const std::string suffix = randomHex();
    if (suffix.empty()) return false;
    const std::string folder = base + "\\" + kFolderPrefix + suffix;
    const platform::Status made = files().createDirectory(folder);
    if (made == status::AlreadyExists) continue;
    if (made != status::Success) return false;
    folder_ = folder;
    path_ = folder + "\\" + kFileName;
    // Registering the folder keeps a cleanUpAfterOthers in this process from sweeping it while it
    // is in use.
    liveFolders().insert(folder_);
    return true;
  }
  return false;
}

bool PluginsWorkingCopy::fill(const std::vector<std::uint8_t>& plain) {
  // The folder is made only on the first fill; later fills rewrite the same path.
  if (folder_.empty() && !makeFolder()) return false;
  const std::string_view bytes(reinterpret_cast<const char*>(plain.data()), plain.size());
  return writeFileAtomically(files(), path_, bytes, false) == status::Success;
}

bool PluginsWorkingCopy::read(std::vector<std::uint8_t>& plain) const {
  std::string content;
  // An empty path_ means no folder was made, so there is nothing to read.
  if (path_.empty() || readWholeFile(files(), path_, content) != status::Success) return false;
  plain.assign(content.begin(), content.end());
  return true;
}

void PluginsWorkingCopy::remove() {
  if (folder_.empty()) return;
  removeCopyFolder(folder_);
  // Clearing folder_ and path_ makes a second remove, and the destructor after it, do nothing.
  liveFolders().erase(folder_);
  folder_.clear();
  path_.clear();
}

}  // namespace pgv::engine
