#pragma once
// Win32 backend only: the URL cache (WinINet) and the URL history store (urlmon).

#include <optional>
#include <vector>

#include "platform/UrlCache.h"
#include "platform/UrlHistory.h"
#include "platform/win32/Win32Text.h"

namespace pgv::platform::win32 {

class Win32UrlCache : public UrlCache {
 public:
  Status findFirst(std::unique_ptr<UrlCacheEnumeration>& find, UrlCacheEntry& first) override;
  Status deleteEntry(std::string_view url) override;
  std::string problem() const override { return {}; }
  Status flush() override { return status::Success; }
};

// The URLs of every record of the history container ("Visited: <user>@<address>"),
// through the cache functions.
std::vector<std::string> visitedRecords();

class Win32UrlHistory : public UrlHistory {
 public:
  Status add(std::string_view url, std::string_view title, std::uint32_t flags) override;
  Status enumerate(std::string_view prefix, std::uint32_t flags, std::vector<UrlHistoryEntry>& entries) override;
  Status remove(std::string_view url, std::uint32_t flags) override;
  Status clear() override;
};

}  // namespace pgv::platform::win32
