#pragma once
// The FireFox class of the engine library: the traces of Firefox in the profile that
// "profiles.ini" names first (section Profile0). The paths are fixed when the object is
// created. Its ShowLog event carries every file its shredder removes.
//
// Every operation removes nothing when no profile folder was found. An operation that
// fails part-way raises EngineError; files and folders that do not exist are no failure.

#include "engine/api/ClassIds.h"
#include "engine/api/EngineObject.h"
#include "engine/api/LogListener.h"
#include "engine/api/Variant.h"

namespace pgv {

class FireFox : public EngineObject {
 public:
  static constexpr const ClassId& kClassId = classid::FireFox;

  // The ShowLog event; null stops it.
  virtual void setListener(LogListener* listener) = 0;

  // Deletes history.dat plainly (not shredded, nothing logged); failures are ignored.
  virtual Variant Delete_History() = 0;
  // Shreds every file below the cache folder; the folders stay.
  virtual Variant Delete_Cache() = 0;
  // Shreds bookmarks.html, then bookmarks.bak.
  virtual Variant Delete_Bookmarks() = 0;
  // Shreds cookies.txt.
  virtual Variant Delete_Cookies() = 0;
};

}  // namespace pgv
