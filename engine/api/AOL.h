#pragma once
// The AOL class of the engine library: the temporary files and downloads of AOL 5.0 and
// 6.0, whose program folders lie in the root of the Windows drive. Its ShowLog event
// carries every file its shredder removes.

#include <cstdint>

#include "engine/api/ClassIds.h"
#include "engine/api/EngineObject.h"
#include "engine/api/LogListener.h"
#include "engine/api/Variant.h"

namespace pgv {

class AOL : public EngineObject {
 public:
  static constexpr const ClassId& kClassId = classid::AOL;

  // The ShowLog event; null stops it.
  virtual void setListener(LogListener* listener) = 0;

  // Shreds every file below "\America Online 5.0\AOLTEMP", then below
  // "\America Online 6.0\AOLTEMP"; the folders stay.
  virtual Variant CleanAOLTemp() = 0;
  // The same for the "download" folders of both versions. Always 0.
  virtual std::int32_t CleanAOLDownloads() = 0;
};

}  // namespace pgv
