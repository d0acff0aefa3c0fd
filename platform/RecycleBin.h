#pragma once
// The recycle bins of the machine's drives, as the shell empties them
// (SHEmptyRecycleBinA, SHUpdateRecycleBinIcon).
//
// Win32: the shell's own calls, without confirmation, progress window or sound.
// Portable: the bins are the machine's own, the folders "RECYCLER", "Recycled" and
// "$Recycle.Bin" at the root of each fixed drive of the machine folder. Emptying one
// removes everything inside it; the bin folder itself, the per-user bin folders inside it
// ("S-1-5-..." names) and their "desktop.ini" stay, so that Windows and Wine go on using
// them. A link inside a bin is removed as a link, never what it points at, and nothing of
// the drive that maps to the host's root folder is ever touched. The Linux desktop's
// own trash is not a recycle bin of the machine and is never touched.

#include "platform/Status.h"

namespace pgv::platform {

class RecycleBin {
 public:
  virtual ~RecycleBin() = default;
  // Empties the recycle bins of every drive at once. Success also when they were empty;
  // otherwise the first failure, after every bin has been tried.
  [[nodiscard]] virtual Status emptyAll() = 0;
  // Redraws the recycle bin's icon after it was emptied; nothing where there is no icon.
  virtual void updateIcon() = 0;
};

}  // namespace pgv::platform
