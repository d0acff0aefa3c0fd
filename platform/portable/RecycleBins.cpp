// Portable backend: the recycle bins of a machine folder, the bin folders at the root of
// each fixed drive ("RECYCLER" of Windows 2000 and XP, "Recycled" of Windows 9x,
// "$Recycle.Bin" of later Windows), emptied through the Files interface, which never
// follows a link and never reports the drive of the host's root.

#include "platform/RecycleBins.h"

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "platform/Platform.h"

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

// The first failure of several steps.
void keepFirst(Status& first, Status next) {
  if (first == status::Success) first = next;
}

class FolderRecycleBins : public RecycleBins {
 public:
  explicit FolderRecycleBins(Files& files) : files_(files) {}

  Status emptyAll() override;
  Status contents(std::uint64_t& items, std::uint64_t& bytes) override;
  // A machine folder has no desktop icon to redraw.
  void updateIcon() override {}

 private:
  // Removes the entries of a bin folder; per-user bins are emptied and kept.
  Status emptyBin(const std::string& bin, bool topLevel);
  // Removes a folder with everything below it, links as links.
  Status removeTree(const std::string& folder);
  Status removeEntry(const std::string& path, const FindEntry& entry);
  // The bin folders of every fixed drive that emptyAll() enters.
  std::vector<std::string> binFolders();
  // Counts what emptyBin() would remove: every file and link below, with its size.
  enum class BinLevel { Bin, PerUser, Inside };
  void countBin(const std::string& folder, BinLevel level, std::uint64_t& items, std::uint64_t& bytes);

  Files& files_;
};

std::vector<std::string> FolderRecycleBins::binFolders() {
  std::vector<std::string> bins;
  for (const std::string& root : files_.logicalDrives()) {
    if (files_.driveType(root) != drivetype::Fixed) continue;
    for (const char* name : kBinNames) {
      const std::string bin = root + name;
      const std::uint32_t a = files_.attributes(bin);
      // A bin that is a link is never entered: emptying it would empty its target.
      if (a == attr::Invalid || !(a & attr::Directory) || (a & attr::ReparsePoint)) continue;
      bins.push_back(bin);
    }
  }
  return bins;
}

Status FolderRecycleBins::emptyAll() {
  Status result = status::Success;
  for (const std::string& bin : binFolders()) keepFirst(result, emptyBin(bin, true));
  return result;
}

Status FolderRecycleBins::contents(std::uint64_t& items, std::uint64_t& bytes) {
  items = 0;
  bytes = 0;
  for (const std::string& bin : binFolders()) countBin(bin, BinLevel::Bin, items, bytes);
  return status::Success;
}

void FolderRecycleBins::countBin(const std::string& folder, BinLevel level, std::uint64_t& items,
                                 std::uint64_t& bytes) {
  std::vector<FindEntry> entries;
  if (files_.find(folder + "\\*", entries) != status::Success) return;
  for (const FindEntry& entry : entries) {
    if (isDotEntry(entry.name) || (level != BinLevel::Inside && isBinMarker(entry.name))) continue;
    const bool realFolder = (entry.attributes & attr::Directory) && !(entry.attributes & attr::ReparsePoint);
    if (!realFolder) {
      ++items;
      bytes += entry.size;
      continue;
    }
    const bool perUser = level == BinLevel::Bin && isPerUserBin(entry.name);
    countBin(folder + "\\" + entry.name, perUser ? BinLevel::PerUser : BinLevel::Inside, items, bytes);
  }
}

Status FolderRecycleBins::emptyBin(const std::string& bin, bool topLevel) {
  std::vector<FindEntry> entries;
  if (files_.find(bin + "\\*", entries) != status::Success) return status::Success;
  Status result = status::Success;
  for (const FindEntry& entry : entries) {
    if (isDotEntry(entry.name) || isBinMarker(entry.name)) continue;
    const std::string path = bin + "\\" + entry.name;
    const bool realFolder = (entry.attributes & attr::Directory) && !(entry.attributes & attr::ReparsePoint);
    if (topLevel && realFolder && isPerUserBin(entry.name)) keepFirst(result, emptyBin(path, false));
    else keepFirst(result, removeEntry(path, entry));
  }
  return result;
}

Status FolderRecycleBins::removeEntry(const std::string& path, const FindEntry& entry) {
  if (entry.attributes & attr::ReparsePoint) {
    return (entry.attributes & attr::Directory) ? files_.removeDirectory(path) : files_.deleteFile(path);
  }
  if (entry.attributes & attr::Directory) return removeTree(path);
  // A read-only file in a bin goes like any other, as the shell deletes it.
  if (entry.attributes & (attr::ReadOnly | attr::Hidden | attr::System)) {
    [[maybe_unused]] const Status ignored = files_.setAttributes(path, attr::Normal);
  }
  return files_.deleteFile(path);
}

Status FolderRecycleBins::removeTree(const std::string& folder) {
  std::vector<FindEntry> entries;
  Status result = status::Success;
  if (files_.find(folder + "\\*", entries) == status::Success) {
    for (const FindEntry& entry : entries) {
      if (!isDotEntry(entry.name)) keepFirst(result, removeEntry(folder + "\\" + entry.name, entry));
    }
  }
  keepFirst(result, files_.removeDirectory(folder));
  return result;
}

}  // namespace

std::unique_ptr<RecycleBins> openRecycleBins(Platform& platform) {
  return platform.wrap(std::unique_ptr<RecycleBins>(std::make_unique<FolderRecycleBins>(platform.files())));
}

}  // namespace pgv::platform
