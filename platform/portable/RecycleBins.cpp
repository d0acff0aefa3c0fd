// Portable backend: the recycle bins of a machine folder, the bin folders at the root of
// each fixed drive ("RECYCLER" of Windows 2000 and XP, "Recycled" of Windows 9x,
// "$Recycle.Bin" of later Windows), emptied through the Files interface, which never
// follows a link and never reports the drive of the host's root.

#include "platform/RecycleBins.h"

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/common/RecycleBinFolders.h"

namespace pgv::platform {
namespace {

bool isDotEntry(const std::string& name) { return name == "." || name == ".."; }

// The first failure of several steps.
void keepFirst(Status& first, Status next) {
  if (first == status::Success) first = next;
}

class FolderRecycleBins : public RecycleBins {
 public:
  explicit FolderRecycleBins(Files& files) : files_(files) {}

  Status emptyAll() override;
  Status contents(std::uint64_t& items, std::uint64_t& bytes) override;
  Status list(std::vector<RecycledItem>& items) override;
  // A machine folder has no desktop icon to redraw.
  void updateIcon() override {}

 private:
  // Removes the entries of a bin folder; per-user bins are emptied and kept.
  Status emptyBin(const std::string& bin, bool topLevel);
  // Removes a folder with everything below it, links as links.
  Status removeTree(const std::string& folder);
  Status removeEntry(const std::string& path, const FindEntry& entry);
  Files& files_;
};

Status FolderRecycleBins::emptyAll() {
  Status result = status::Success;
  for (const std::string& bin : recycleBinFolders(files_)) keepFirst(result, emptyBin(bin, true));
  return result;
}

// What emptyBin() removes, file by file: the index files go too.
Status FolderRecycleBins::list(std::vector<RecycledItem>& items) {
  items.clear();
  for (const std::string& bin : recycleBinFolders(files_)) listRecycleBin(files_, bin, BinIndex::Listed, items);
  return status::Success;
}

// The sums of the list, so that the two never disagree.
Status FolderRecycleBins::contents(std::uint64_t& items, std::uint64_t& bytes) {
  std::vector<RecycledItem> listed;
  const Status s = list(listed);
  items = listed.size();
  bytes = 0;
  for (const RecycledItem& item : listed) bytes += item.size;
  return s;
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
