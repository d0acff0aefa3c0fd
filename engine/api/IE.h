#pragma once
// The IE class of the engine library: Internet Explorer's traces (URL cache, cookies,
// history, typed addresses, download folder, inline AutoComplete), its start page, and
// the hiding and showing of typed addresses, stored form passwords and favorites.
//
// Each operation builds and drops its own registry, shredder and history objects; the
// object keeps nothing from one call to the next but the removals of the URL cache that
// wait to be written, which it writes when it is released (and at the latest when the
// program is idle again).
//
// Failures: Remove_Cookies and the hiding and showing of passwords skip a failing step
// and go on; the other operations stop at the first failing step and raise EngineError,
// which the cleaning runs skip. A cache or history index that cannot be read is named in
// a ShowLog message and left as it is.

#include <string>

#include "engine/api/ClassIds.h"
#include "engine/api/EngineObject.h"
#include "engine/api/LogListener.h"
#include "engine/api/Variant.h"

namespace pgv {

// The four folders of Internet Explorer, in this order.
struct IE_type {
  std::string CacheDir;
  std::string HistoryDir;
  std::string CookiesDir;
  std::string DownloadDir;
};

// The events of IE besides ShowLog, in their order: HideUrlsDone, Error.
class IEEvents {
 public:
  virtual ~IEEvents() = default;
  virtual void HideUrlsDone() {}
  virtual void Error(const std::string& Msg) { (void)Msg; }
};

class IE : public EngineObject {
 public:
  static constexpr const ClassId& kClassId = classid::IE;

  // The ShowLog event; null stops it.
  virtual void setListener(LogListener* listener) = 0;
  // The HideUrlsDone and Error events; null stops them.
  virtual void setEvents(IEEvents* events) = 0;

  // The URLs of every URL-cache entry in enumeration order, joined by "||" ("" when none).
  virtual std::string get_cache_list() = 0;
  // Removes the cache entry of a URL and deletes its cached file; a missing entry is no
  // failure.
  virtual Variant delete_cache_entry(const std::string& entry) = 0;
  virtual IE_type fill_IE_type() = 0;
  // Shreds every "txt" file of the cookies folder and its subfolders; the folders and
  // other files stay. Always false.
  virtual bool Remove_Cookies() = 0;
  virtual Variant SetHomePage(const std::string& homepage) = 0;
  // The start page of Internet Explorer ("" when none).
  virtual Variant GetHomePage() = 0;
  // Moves the typed addresses into the program's backup (HideUrlsDone at the end).
  virtual Variant HideTypedUrls() = 0;
  // Moves the stored form passwords into the program's backup (HideUrlsDone at the end).
  virtual Variant HidePasswords() = 0;
  // Deletes every typed address; the TypedURLs key stays (HideUrlsDone at the end).
  virtual Variant CleanTypedUrls() = 0;
  // Copies the backed-up typed addresses back; the backup stays (HideUrlsDone).
  virtual Variant ShowTypedUrls() = 0;
  // Copies the backed-up passwords back; the backup stays (HideUrlsDone).
  virtual Variant Showpasswords() = 0;
  // Copies the favorites folder to the program's backup and, once the copy is complete
  // and checked, shreds the favorites folder. Nothing is shredded when the copy fails.
  virtual Variant HideFavorites() = 0;
  // Copies the backup back into the favorites folder and, once that copy is complete and
  // checked, shreds the backup. Error("No previous backup found") when there is none.
  virtual Variant ShowFavorites() = 0;
  virtual Variant DisableAutoComplete() = 0;
  virtual Variant EnableAutoComplete() = 0;
  // Empties the URL history store; raises when the history stays.
  virtual Variant CleanHistory() = 0;
  // Shreds the download folder and creates it again, empty. A missing, blank or relative
  // folder value, or a drive root, does nothing at all.
  virtual Variant CleanDownloadDirectory() = 0;
};

}  // namespace pgv
