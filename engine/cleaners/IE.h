#pragma once
// IE: Internet Explorer's traces, its start page and the privacy switches. See
// engine/api/IE.h for what each operation promises.

#include <memory>
#include <string>

#include "engine/api/IE.h"
#include "platform/UrlCache.h"

namespace pgv::engine {

class cRegistry;

class IE : public pgv::IE {
 public:
  IE() = default;
  // Writes the URL-cache removals of this object's calls.
  ~IE() override;
  IE(const IE&) = delete;
  IE& operator=(const IE&) = delete;

  void setListener(LogListener* listener) override { listener_ = listener; }
  void setEvents(IEEvents* events) override { events_ = events; }

  std::string get_cache_list() override;
  Variant delete_cache_entry(const std::string& entry) override;
  IE_type fill_IE_type() override;
  bool Remove_Cookies() override;
  Variant SetHomePage(const std::string& homepage) override;
  Variant GetHomePage() override;
  Variant HideTypedUrls() override;
  Variant HidePasswords() override;
  Variant CleanTypedUrls() override;
  Variant ShowTypedUrls() override;
  Variant Showpasswords() override;
  Variant HideFavorites() override;
  Variant ShowFavorites() override;
  Variant DisableAutoComplete() override;
  Variant EnableAutoComplete() override;
  Variant CleanHistory() override;
  Variant CleanDownloadDirectory() override;

 private:
  class RegistryLog;
  void showLog(const std::string& msg);
  void hideUrlsDone();
  // Moves (or copies) every value of one key into another, each with its type and bytes;
  // a value is deleted only after its copy was read back. stopAtFailure: the first
  // failing value ends the move (raising), else it is skipped.
  void moveValues(std::int32_t fromRoot, const std::string& fromKey, std::int32_t toRoot, const std::string& toKey,
                  bool deleteSource, bool stopAtFailure);
  // A trouble with an index file, in the live log view.
  void reportIndexProblem(const std::string& problem);
  // The URL cache, opened at first use; it keeps the removals until it is written.
  platform::UrlCache& cache();

  LogListener* listener_ = nullptr;
  IEEvents* events_ = nullptr;
  std::unique_ptr<platform::UrlCache> cache_;
  bool cacheChanged_ = false;
};

}  // namespace pgv::engine
