#pragma once
// The URL cache of WinINet: the temporary internet files and their index, as
// FindFirstUrlCacheEntryA, FindNextUrlCacheEntryA, FindCloseUrlCache and
// DeleteUrlCacheEntryA offer them.
//
// Errors are the Win32 codes of Status.h: NoMoreItems at the end of an enumeration (and
// for an empty cache), FileNotFound for a URL the cache does not hold, InvalidData for an
// index that cannot be read (problem() then says which file and what is wrong; such a
// file is never changed).
//
// The portable backend works on the containers of the machine, one index.dat each, found
// from the Shell Folders values ("Cache" + "\Content.IE5", "History" + "\History.IE5",
// "Cookies"). It keeps the signature a file has (Windows' or Wine's), deletes a cached
// file only inside its cache folder and never through a link, and writes an index back
// with an atomic replace: the removals an object makes wait in it until flush() (or its
// end), so that the thousands of removals of one clean cost one write.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Status.h"

namespace pgv::platform {

class Platform;

// The part of INTERNET_CACHE_ENTRY_INFOA the program reads.
struct UrlCacheEntry {
  std::string sourceUrl;  // lpszSourceUrlName
  std::string localFile;  // lpszLocalFileName: a full Windows path, "" when none
  std::uint32_t type = 0; // CacheEntryType
  std::uint64_t size = 0; // dwSizeLow/High
};

// An open enumeration (the HANDLE of FindFirstUrlCacheEntryA); destroying it is
// FindCloseUrlCache.
class UrlCacheEnumeration {
 public:
  virtual ~UrlCacheEnumeration() = default;
  // FindNextUrlCacheEntryA: the next entry, or NoMoreItems.
  [[nodiscard]] virtual Status next(UrlCacheEntry& entry) = 0;
};

class UrlCache {
 public:
  virtual ~UrlCache() = default;

  // FindFirstUrlCacheEntryA with no pattern, as Windows documents it: the entries of the
  // URL cache container only (never the history or the cookies). The first entry and
  // the enumeration, or NoMoreItems for an empty cache.
  [[nodiscard]] virtual Status findFirst(std::unique_ptr<UrlCacheEnumeration>& find, UrlCacheEntry& first) = 0;
  // DeleteUrlCacheEntryA: removes the entry of url from its container (the URL cache,
  // or the history for "Visited:" and the cookies for "Cookie:" URLs) and deletes its
  // cached file with a plain delete. FileNotFound when no entry has that URL.
  [[nodiscard]] virtual Status deleteEntry(std::string_view url) = 0;
  // What was wrong with the index that the last failing call met; "" otherwise.
  virtual std::string problem() const = 0;
  // Puts changes that a backend keeps in memory into the index files. The portable
  // backend batches the removals of one cleaning run this way (a rewrite per entry
  // would make a large clean quadratic); the Win32 one writes at once and does nothing.
  [[nodiscard]] virtual Status flush() = 0;
};

// The URL cache of the platform's current user. Each object keeps its own pending
// changes; destroying it writes what flush() has not.
std::unique_ptr<UrlCache> openUrlCache(Platform& platform);

}  // namespace pgv::platform
