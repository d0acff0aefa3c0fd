#pragma once
// The recycle bins of all drives. Reached through openRecycleBins(); one implementation
// per backend.
//
// Backends today: Windows empties them with the shell; the machine folder answers
// NotSupported until the cleaner of Windows' traces brings the folders of its drives.

#include <memory>

#include "platform/Status.h"

namespace pgv::platform {

class Platform;

class RecycleBins {
 public:
  virtual ~RecycleBins() = default;
  // SHEmptyRecycleBinA(no window, no root: every drive, no confirmation, no progress, no
  // sound). Success also when there was nothing to empty; nothing is asked of the user.
  [[nodiscard]] virtual Status emptyAll() = 0;
  // SHUpdateRecycleBinIcon: the desktop's recycle-bin icon shows the bins' state again.
  virtual void updateIcon() = 0;
};

std::unique_ptr<RecycleBins> openRecycleBins(Platform& platform);

}  // namespace pgv::platform
