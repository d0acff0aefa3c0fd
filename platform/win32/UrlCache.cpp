// Win32 backend only: the URL cache through WinINet's cache functions.

#include "platform/Platform.h"
#include "platform/win32/Win32UrlCache.h"


#include <wininet.h>

#include <vector>

namespace pgv::platform {
namespace win32 {
namespace {

// Prefix of the cache's history records.
constexpr const char* kVisited = "Visited:";
// Cookie and history entries are not page content.
constexpr DWORD kNotContent = COOKIE_CACHE_ENTRY | URLHISTORY_CACHE_ENTRY;

// Case-insensitive prefix test; null text never matches.
bool startsWithNoCase(const char* text, const char* prefix) {
  return text && _strnicmp(text, prefix, strlen(prefix)) == 0;
}

// One entry read into a buffer of the size the cache reports.
class EntryBuffer {
 public:
  INTERNET_CACHE_ENTRY_INFOA* info() { return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(bytes_.data()); }
  DWORD* size() { return &size_; }
  // Sizes the buffer to what the cache last reported, never below one entry structure, and
  // zero-fills it.
  void fit() { bytes_.assign(size_ < sizeof(INTERNET_CACHE_ENTRY_INFOA) ? sizeof(INTERNET_CACHE_ENTRY_INFOA) : size_, 0); }
  // The string fields point into the buffer, so they are copied out before it is reused.
  UrlCacheEntry entry() {
    UrlCacheEntry e;
    e.sourceUrl = unicode(info()->lpszSourceUrlName);
    e.localFile = unicode(info()->lpszLocalFileName);
    e.type = info()->CacheEntryType;
    e.size = (std::uint64_t(info()->dwSizeHigh) << 32) | info()->dwSizeLow;
    return e;
  }

 private:
  std::vector<char> bytes_;
  DWORD size_ = 0;
};

// Excludes entries by their type flags and also by a "Visited:" or "Cookie:" prefix, catching
// records whose flags do not mark them.
bool isContent(INTERNET_CACHE_ENTRY_INFOA* info) {
  return !(info->CacheEntryType & kNotContent) && !startsWithNoCase(info->lpszSourceUrlName, "Visited:") &&
         !startsWithNoCase(info->lpszSourceUrlName, "Cookie:");
}

// Reads the next entry of an open enumeration, sizing the buffer as the cache asks.
bool readNext(HANDLE find, EntryBuffer& buffer) {
  *buffer.size() = 0;
  // The first call passes no buffer and size 0 to learn the size needed.
  if (FindNextUrlCacheEntryA(find, nullptr, buffer.size())) return true;
  // Any other error, such as ERROR_NO_MORE_ITEMS, ends the enumeration.
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
  buffer.fit();
  return FindNextUrlCacheEntryA(find, buffer.info(), buffer.size()) != FALSE;
}

HANDLE openFirst(const char* pattern, EntryBuffer& buffer) {
  *buffer.size() = 0;
  HANDLE find = FindFirstUrlCacheEntryA(pattern, nullptr, buffer.size());
  if (find) return find;  // cannot happen with no buffer, but never leak it
  // A size of 0 would give no buffer to fill, so it counts as failure.
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || *buffer.size() == 0) return nullptr;
  buffer.fit();
  return FindFirstUrlCacheEntryA(pattern, buffer.info(), buffer.size());
}

// Owns one cache enumeration handle and closes it when destroyed.
class Win32Enumeration : public UrlCacheEnumeration {
 public:
  explicit Win32Enumeration(HANDLE find) : find_(find) {}
  ~Win32Enumeration() override { FindCloseUrlCache(find_); }
  // Skips non-content entries until one qualifies or reading fails.
  Status next(UrlCacheEntry& entry) override {
    EntryBuffer buffer;
    while (readNext(find_, buffer)) {
      if (!isContent(buffer.info())) continue;
      entry = buffer.entry();
      return status::Success;
    }
    const DWORD error = GetLastError();
    // ERROR_SUCCESS left behind after the loop means no more items; any other code is returned as
    // the status.
    return error == ERROR_SUCCESS ? status::NoMoreItems : static_cast<Status>(error);
  }

 private:
  HANDLE find_;
};

}  // namespace

// The URLs of every history record ("Visited: user@address").
std::vector<std::string> visitedRecords() {
  // The pattern picks the history container, and each record is still checked for the prefix
  // before it is kept.
  std::vector<std::string> urls;
  EntryBuffer buffer;
  HANDLE find = openFirst(kVisited, buffer);
  if (!find) return urls;
  do {
    if (startsWithNoCase(buffer.info()->lpszSourceUrlName, kVisited)) urls.push_back(buffer.info()->lpszSourceUrlName);
  } while (readNext(find, buffer));
  FindCloseUrlCache(find);
  return urls;
}

// ---- URL cache ---------------------------------------------------------------------

Status Win32UrlCache::findFirst(std::unique_ptr<UrlCacheEnumeration>& find, UrlCacheEntry& first) {
  EntryBuffer buffer;
  // A null pattern enumerates every entry of the cache.
  HANDLE handle = openFirst(nullptr, buffer);
  if (!handle) {
    const DWORD error = GetLastError();
    return error == ERROR_NO_MORE_ITEMS || error == ERROR_SUCCESS ? status::NoMoreItems : static_cast<Status>(error);
  }
  auto enumeration = std::make_unique<Win32Enumeration>(handle);
  // openFirst has already read the first entry into the buffer; only if that entry is not content
  // does the enumeration move on.
  if (isContent(buffer.info())) {
    first = buffer.entry();
  } else if (Status s = enumeration->next(first); s != status::Success) {
    // On failure the enumeration is destroyed, closing its handle, and find is left untouched.
    return s;
  }
  find = std::move(enumeration);
  return status::Success;
}

Status Win32UrlCache::deleteEntry(std::string_view url) {
  if (DeleteUrlCacheEntryA(ansi(url).c_str())) return status::Success;
  return static_cast<Status>(GetLastError());
}

}  // namespace win32

std::unique_ptr<UrlCache> openUrlCache(Platform& platform) {
  return platform.wrap(std::unique_ptr<UrlCache>(std::make_unique<win32::Win32UrlCache>()));
}

}  // namespace pgv::platform
