// Folder listings for the skin's pickers.

#include "shell/FolderListing.h"

#include <algorithm>
#include <cctype>

#include "shell/Arguments.h"

namespace pgv::shell {
namespace {

// A listing stays small enough for one message of the skin protocol.
constexpr std::size_t kMaxEntries = 5000;

// Orders by comparing the upperText form of each name, so "apple" comes before "Banana"; std::sort
// is not stable, so two names that differ only in case may come out in either order.
void sortNames(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return upperText(a) < upperText(b);
  });
}

// Accepts "C:" or any path starting with a letter, a colon and a backslash ("C:\Data"); "C:Data",
// "\\server\share" and relative paths are rejected.
bool isDriveLetterPath(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])) != 0 &&
         (path.size() == 2 || path[2] == '\\');
}

}  // namespace

platform::skin::FolderListing listFolder(platform::Platform& platform, const std::string& path) {
  platform::skin::FolderListing listing;
  platform::Files& files = platform.files();
  // An empty path lists the drives as folders, with no files, and always counts as found.
  if (path.empty()) {
    listing.found = true;
    listing.folders = files.logicalDrives();
    return listing;
  }
  // Any path form not accepted above returns found false with empty lists.
  if (!isDriveLetterPath(path)) return listing;
  std::string folder = path;
  // "C:" becomes "C:\" and "C:\Data" becomes "C:\Data\", so the pattern built below is always
  // folder plus "*".
  if (folder.back() != '\\') folder += '\\';
  // A drive root ("C:\", size 3) is queried as is; any other folder is queried without its
  // trailing backslash, so "C:\Data\" is checked as "C:\Data".
  const std::uint32_t attributes = files.attributes(folder.size() == 3 ? folder : folder.substr(0, folder.size() - 1));
  if (attributes == platform::attr::Invalid || (attributes & platform::attr::Directory) == 0 ||
      (attributes & platform::attr::ReparsePoint) != 0) {
    return listing;
  }
  std::vector<platform::FindEntry> entries;
  // An empty folder has no match at all (the root of a drive lists no "." either).
  const platform::Status status = files.find(folder + "*", entries);
  // Any failure other than no match leaves found false, just like a missing folder.
  if (status != platform::status::Success && status != platform::status::FileNotFound) return listing;
  listing.found = true;
  for (const platform::FindEntry& entry : entries) {
    if (entry.name == "." || entry.name == ".." || (entry.attributes & platform::attr::ReparsePoint) != 0) continue;
    // The cap counts folders and files together and is applied in the order find returns entries,
    // before sorting, so the names kept depend on that order.
    if (listing.folders.size() + listing.files.size() >= kMaxEntries) break;
    if ((entry.attributes & platform::attr::Directory) != 0) listing.folders.push_back(entry.name);
    else listing.files.push_back(entry.name);
  }
  // Both lists are sorted after the cap has been applied.
  sortNames(listing.folders);
  sortNames(listing.files);
  return listing;
}

}  // namespace pgv::shell
