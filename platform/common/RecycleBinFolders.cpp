// The bin folders of the fixed drives: their files and their emptying.

#include "platform/common/RecycleBinFolders.h"

#include <cctype>
#include <string_view>

namespace pgv::platform {
namespace {

constexpr const char* kBinNames[] = {"RECYCLER", "Recycled", "$Recycle.Bin"};

bool isDotEntry(const std::string& name) { return name == "." || name == ".."; }

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// A per-user bin inside RECYCLER or $Recycle.Bin is named after the user's SID.
bool isPerUserBin(const std::string& name) { return name.size() > 2 && (name[0] == 'S' || name[0] == 's') && name[1] == '-'; }

// Explorer shows a bin folder as a bin because of its desktop.ini; it stays.
bool isBinMarker(const std::string& name) { return equalsNoCase(name, "desktop.ini"); }

bool isIndexFile(const std::string& name) { return equalsNoCase(name, "INFO2") || equalsNoCase(name, "INFO"); }

bool isRealFolder(const FindEntry& entry) {
  return (entry.attributes & attr::Directory) && !(entry.attributes & attr::ReparsePoint);
}

// The first failure of several steps.
void keepFirst(Status& first, Status next) {
  if (first == status::Success) first = next;
}

// Where an entry lies: in the bin itself, in a per-user bin, or in something deleted.
enum class BinLevel { Bin, PerUser, Inside };
// What an entry is to the bin: its own (kept), a per-user bin, or deleted content.
enum class Role { Kept, PerUserBin, Content };

Role roleOf(const FindEntry& entry, BinLevel level, const BinRules& rules) {
  if (isDotEntry(entry.name)) return Role::Kept;
  if (level == BinLevel::Inside) return Role::Content;
  if (isBinMarker(entry.name)) return Role::Kept;
  if (rules.indexStays && !isRealFolder(entry) && isIndexFile(entry.name)) return Role::Kept;
  if (level == BinLevel::Bin && isRealFolder(entry) && isPerUserBin(entry.name)) {
    // Another user's bin is not this user's to list or empty.
    if (!rules.userSid.empty() && !equalsNoCase(entry.name, rules.userSid)) return Role::Kept;
    return Role::PerUserBin;
  }
  return Role::Content;
}

void listFolder(Files& files, const std::string& folder, BinLevel level, const BinRules& rules,
                std::vector<RecycledItem>& items) {
  std::vector<FindEntry> entries;
  if (files.find(folder + "\\*", entries) != status::Success) return;
  for (const FindEntry& entry : entries) {
    const Role role = roleOf(entry, level, rules);
    if (role == Role::Kept) continue;
    const std::string path = folder + "\\" + entry.name;
    if (role == Role::PerUserBin) listFolder(files, path, BinLevel::PerUser, rules, items);
    else if (isRealFolder(entry)) listFolder(files, path, BinLevel::Inside, rules, items);
    // A link is a file of its own here, whatever it points at.
    else items.push_back(RecycledItem{path, (entry.attributes & attr::ReparsePoint) ? 0 : entry.size});
  }
}

Status removeEntry(Files& files, const std::string& path, const FindEntry& entry);

// Removes a folder with everything below it, links as links.
Status removeTree(Files& files, const std::string& folder) {
  std::vector<FindEntry> entries;
  Status result = status::Success;
  if (files.find(folder + "\\*", entries) == status::Success) {
    for (const FindEntry& entry : entries) {
      if (!isDotEntry(entry.name)) keepFirst(result, removeEntry(files, folder + "\\" + entry.name, entry));
    }
  }
  keepFirst(result, files.removeDirectory(folder));
  return result;
}

Status removeEntry(Files& files, const std::string& path, const FindEntry& entry) {
  if (entry.attributes & attr::ReparsePoint) {
    return (entry.attributes & attr::Directory) ? files.removeDirectory(path) : files.deleteFile(path);
  }
  if (entry.attributes & attr::Directory) return removeTree(files, path);
  // A read-only file in a bin goes like any other, as the shell deletes it.
  if (entry.attributes & (attr::ReadOnly | attr::Hidden | attr::System)) {
    [[maybe_unused]] const Status ignored = files.setAttributes(path, attr::Normal);
  }
  return files.deleteFile(path);
}

Status emptyFolder(Files& files, const std::string& folder, BinLevel level, const BinRules& rules) {
  std::vector<FindEntry> entries;
  if (files.find(folder + "\\*", entries) != status::Success) return status::Success;
  Status result = status::Success;
  for (const FindEntry& entry : entries) {
    const Role role = roleOf(entry, level, rules);
    if (role == Role::Kept) continue;
    const std::string path = folder + "\\" + entry.name;
    if (role == Role::PerUserBin) keepFirst(result, emptyFolder(files, path, BinLevel::PerUser, rules));
    else keepFirst(result, removeEntry(files, path, entry));
  }
  return result;
}

}  // namespace

std::vector<std::string> recycleBinFolders(Files& files) {
  std::vector<std::string> bins;
  for (const std::string& root : files.logicalDrives()) {
    if (files.driveType(root) != drivetype::Fixed) continue;
    for (const char* name : kBinNames) {
      const std::string bin = root + name;
      const std::uint32_t a = files.attributes(bin);
      // A bin that is a link is never entered: emptying it would empty its target.
      if (a == attr::Invalid || !(a & attr::Directory) || (a & attr::ReparsePoint)) continue;
      bins.push_back(bin);
    }
  }
  return bins;
}

void listRecycleBin(Files& files, const std::string& bin, const BinRules& rules, std::vector<RecycledItem>& items) {
  listFolder(files, bin, BinLevel::Bin, rules, items);
}

Status emptyRecycleBin(Files& files, const std::string& bin, const BinRules& rules) {
  return emptyFolder(files, bin, BinLevel::Bin, rules);
}

}  // namespace pgv::platform
