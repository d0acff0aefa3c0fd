#pragma once
// The Opera class of the engine library: Opera's cache, cookies and history in its
// profile folder (below the application-data folder on Windows XP, below
// "\Program Files\Opera" of the Windows drive elsewhere), fixed when the object is
// created. Its ShowLog event carries every file its shredder removes.

#include "engine/api/ClassIds.h"
#include "engine/api/EngineObject.h"
#include "engine/api/LogListener.h"
#include "engine/api/Variant.h"

namespace pgv {

class Opera : public EngineObject {
 public:
  static constexpr const ClassId& kClassId = classid::Opera;

  // The ShowLog event; null stops it.
  virtual void setListener(LogListener* listener) = 0;

  // Shreds every file below the profile's cache4 folder; the folders stay.
  virtual Variant CleanCache() = 0;
  // Shreds cookies4.dat.
  virtual Variant CleanCookies() = 0;
  // Shreds global.dat.
  virtual Variant CleanHistory() = 0;
};

}  // namespace pgv
