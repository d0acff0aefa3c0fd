// Portable backend: the recycle bins of a machine folder, the bin folders at the root of
// each fixed drive ("RECYCLER" of Windows 2000 and XP, "Recycled" of Windows 9x,
// "$Recycle.Bin" of later Windows), listed and emptied through the Files interface, which
// never follows a link and never reports the drive of the host's root. Every user's bin
// and the bins' index files go: the machine folder has no shell that keeps them.

#include "platform/RecycleBins.h"

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/common/RecycleBinFolders.h"

namespace pgv::platform {
namespace {

class FolderRecycleBins : public RecycleBins {
 public:
  explicit FolderRecycleBins(Files& files) : files_(files) {}

  Status emptyAll() override {
    Status result = status::Success;
    for (const std::string& bin : recycleBinFolders(files_)) {
      const Status s = emptyRecycleBin(files_, bin, rules_);
      if (result == status::Success) result = s;
    }
    return result;
  }

  Status list(std::vector<RecycledItem>& items) override {
    items.clear();
    for (const std::string& bin : recycleBinFolders(files_)) listRecycleBin(files_, bin, rules_, items);
    return status::Success;
  }

  // The sums of the list, so that the two never disagree.
  Status contents(std::uint64_t& items, std::uint64_t& bytes) override {
    std::vector<RecycledItem> listed;
    const Status s = list(listed);
    items = listed.size();
    bytes = 0;
    for (const RecycledItem& item : listed) bytes += item.size;
    return s;
  }

  // A machine folder has no desktop icon to redraw.
  void updateIcon() override {}

 private:
  Files& files_;
  const BinRules rules_{};
};

}  // namespace

std::unique_ptr<RecycleBins> openRecycleBins(Platform& platform) {
  return platform.wrap(std::unique_ptr<RecycleBins>(std::make_unique<FolderRecycleBins>(platform.files())));
}

}  // namespace pgv::platform
