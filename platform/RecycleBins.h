#pragma once
// The recycle bins of all drives. Reached through openRecycleBins(); one implementation
// per backend.
//
// Windows: the shell's own calls, without confirmation, progress window or sound.
// Machine folder: the bins are the machine's own, the folders "RECYCLER", "Recycled" and
// "$Recycle.Bin" at the root of each fixed drive. Emptying one removes everything inside
// it (index files such as INFO2 included); the bin folder itself, the per-user bins inside
// it ("S-1-5-..." names) and their "desktop.ini" stay, so that Windows and Wine go on
// using them. A link inside a bin is removed as a link, never what it points at; a bin
// that is itself a link is not entered; the drive that maps to the host's root is never
// touched, nor the Linux desktop's own trash.
//
// list() names the files in the bins one by one, from the bin folders of the fixed drives
// (platform/common/RecycleBinFolders.h); a folder deleted into a bin is listed as its
// files. On the machine folder list(), contents() and emptyAll() are one walk and agree
// item for item. On Windows list() names the current user's bins without their INFO2
// index, which the shell keeps; contents() is the shell's count, which counts a deleted
// folder as one item. Under Wine list() names nothing: the shell's bin is the Linux
// desktop's trash, which no drive folder shows, and which contents() and emptyAll() reach.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Status.h"

namespace pgv::platform {

class Platform;

// One file in a recycle bin.
struct RecycledItem {
  std::string path;        // where it lies in the bin ("C:\RECYCLER\S-1-5-...\Dc1.doc")
  std::uint64_t size = 0;  // in bytes; 0 for a link
};

class RecycleBins {
 public:
  virtual ~RecycleBins() = default;
  // SHEmptyRecycleBinA(no window, no root: every drive, no confirmation, no progress, no
  // sound). Success also when there was nothing to empty; nothing is asked of the user.
  // Otherwise the first failure, after every bin has been tried.
  [[nodiscard]] virtual Status emptyAll() = 0;
  // SHQueryRecycleBinA(no root: every drive): how many items the bins hold and their size
  // in bytes, what emptyAll() would remove. Both 0 when the bins are empty.
  [[nodiscard]] virtual Status contents(std::uint64_t& items, std::uint64_t& bytes) = 0;
  // The files the bins hold, each with its size, in the order the bins are walked (drive
  // by drive). Success with none when the bins are empty.
  [[nodiscard]] virtual Status list(std::vector<RecycledItem>& items) = 0;
  // SHUpdateRecycleBinIcon: the desktop's recycle-bin icon shows the bins' state again.
  virtual void updateIcon() = 0;
};

std::unique_ptr<RecycleBins> openRecycleBins(Platform& platform);

}  // namespace pgv::platform
