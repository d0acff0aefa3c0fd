#pragma once
// The ICQ class of the engine library: the bookmarks, built-in browser cache, received
// files and chat history of ICQ and ICQ Lite. Its ShowLog event carries the registry
// items it deletes; the files it shreds go to the day's log file only.
//
// When the registry names no installation folder, the first entry of the Windows
// drive's program folder whose name contains "icq" is used; an operation that needs it
// and finds none raises EngineError and removes nothing.

#include <cstdint>

#include "engine/api/ClassIds.h"
#include "engine/api/EngineObject.h"
#include "engine/api/LogListener.h"
#include "engine/api/Variant.h"

namespace pgv {

class ICQ : public EngineObject {
 public:
  static constexpr const ClassId& kClassId = classid::ICQ;

  // The ShowLog event; null stops it.
  virtual void setListener(LogListener* listener) = 0;

  // Shreds the files below the installation folder's "Bookmark" folder; folders stay.
  virtual Variant CleanICQBookmarks() = 0;
  // Removes the ICQ Lite save folder of the first registered user with everything in
  // it and creates it again, empty. Each failing step is skipped.
  virtual Variant CleanICQReceivedFiles() = 0;
  // Shreds the files of the chat history (ICQ's "Chats" folder, or ICQ Lite's
  // "HistoryDB" when no installation folder is registered); folders stay.
  virtual Variant CleanICQChats() = 0;
  // Shreds the files below the installation folder's "AteBrowser" folder. Always 0.
  virtual std::int32_t CleanICQBrowserCache() = 0;
};

}  // namespace pgv
