#pragma once
// The Netscape class of the engine library: the traces of Netscape 7, the later Netscape
// browser and Mozilla. The profile folder is found once, when the object is created; the
// paths of the profile files are derived from it then. Its ShowLog event carries every
// file its shredder removes and every key its registry object deletes.
//
// Every operation removes nothing when no profile folder was found. An operation that
// fails part-way raises EngineError; files and folders that do not exist are no failure.

#include <string>

#include "engine/api/ClassIds.h"
#include "engine/api/EngineObject.h"
#include "engine/api/LogListener.h"
#include "engine/api/Variant.h"

namespace pgv {

class Netscape : public EngineObject {
 public:
  static constexpr const ClassId& kClassId = classid::Netscape;

  // The ShowLog event; null stops it.
  virtual void setListener(LogListener* listener) = 0;

  // Finds the profile folder again (creation does it once). The derived paths keep the
  // values they got at creation.
  virtual void GetNSProfiles() = 0;
  // The profile folder followed by "\cache", "\history.dat" and "\bookmarks.html".
  virtual std::string GetCachePath() = 0;
  virtual std::string GetHistoryFile() = 0;
  virtual std::string GetBookmarksFile() = 0;

  // Shreds the history file.
  virtual Variant Delete_History() = 0;
  // Shreds every file below the cache folder; the folders stay.
  virtual Variant Delete_Cache() = 0;
  // Shreds the cookies file; for a profile whose path contains "mozilaa", removes
  // Internet Explorer's cookies through the library's IE class instead.
  virtual Variant Delete_Cookies() = 0;
  // Shreds every file named "Trash" (no extension, any letter case) below the profile's
  // mail folder.
  virtual Variant Delete_Mail() = 0;
  // Shreds the form-history file ("mozilaa" profiles: the history file).
  virtual Variant Delete_AutoComplete() = 0;
};

}  // namespace pgv
