#pragma once
// The URL cache of the browser (WinINet's temporary internet files): its entries and
// deleting one. Reached through openUrlCache(); one implementation per backend.
//
// Backends today: both answer NotSupported; the cleaner of Internet Explorer's traces
// brings the real ones (WinINet on Windows, the index.dat reader of platform/common on the
// machine folder).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Status.h"

namespace pgv::platform {

class Platform;

// One entry as FindFirstUrlCacheEntryA reports it.
struct UrlCacheEntry {
  std::string sourceUrl;  // lpszSourceUrlName
  std::string localFile;  // lpszLocalFileName, "" when the entry has no file
};

class UrlCache {
 public:
  virtual ~UrlCache() = default;
  // FindFirstUrlCacheEntryA / FindNextUrlCacheEntryA / FindCloseUrlCache in one call: every
  // entry in the cache's order. Success and an empty list for an empty cache.
  [[nodiscard]] virtual Status entries(std::vector<UrlCacheEntry>& out) = 0;
  // DeleteUrlCacheEntryA: the entry and its local file. FileNotFound when no entry has
  // this source URL.
  [[nodiscard]] virtual Status deleteEntry(std::string_view sourceUrl) = 0;
};

// The URL cache of the platform's current user.
std::unique_ptr<UrlCache> openUrlCache(Platform& platform);

}  // namespace pgv::platform
