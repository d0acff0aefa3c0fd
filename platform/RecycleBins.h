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

#include <cstdint>
#include <memory>

#include "platform/Status.h"

namespace pgv::platform {

class Platform;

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
  // SHUpdateRecycleBinIcon: the desktop's recycle-bin icon shows the bins' state again.
  virtual void updateIcon() = 0;
};

std::unique_ptr<RecycleBins> openRecycleBins(Platform& platform);

}  // namespace pgv::platform
