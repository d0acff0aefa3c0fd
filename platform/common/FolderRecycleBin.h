#pragma once
// Recycle bins kept as folders at the root of each fixed drive ("RECYCLER" of Windows
// 2000 and XP, "Recycled" of Windows 9x, "$Recycle.Bin" of later Windows), emptied
// through the Files interface. The portable backend's recycle bins.

#include "platform/Files.h"
#include "platform/RecycleBin.h"

namespace pgv::platform {

class FolderRecycleBin : public RecycleBin {
 public:
  explicit FolderRecycleBin(Files& files) : files_(files) {}

  Status emptyAll() override;
  // No icon to redraw.
  void updateIcon() override {}

 private:
  // Removes the entries of a bin folder; per-user bins are emptied and kept.
  Status emptyBin(const std::string& bin, bool topLevel);
  // Removes a folder with everything below it, links as links.
  Status removeTree(const std::string& folder);
  Status removeEntry(const std::string& path, const FindEntry& entry);

  Files& files_;
};

}  // namespace pgv::platform
