#pragma once
// The URL cache and the URL history store over the containers of a machine folder
// (platform/portable/UrlCache.cpp and UrlHistory.cpp).

#include <cstdint>
#include <functional>

#include "platform/UrlCache.h"
#include "platform/UrlHistory.h"
#include "platform/portable/CacheContainers.h"

namespace pgv::platform::portable {

class PortableUrlCache : public UrlCache {
 public:
  PortableUrlCache(Files& files, Registry& registry) : containers_(files, registry) {}
  // Writes what flush() has not.
  ~PortableUrlCache() override { (void)containers_.flush(); }

  Status findFirst(std::unique_ptr<UrlCacheEnumeration>& find, UrlCacheEntry& first) override;
  Status deleteEntry(std::string_view url) override;
  std::string problem() const override { return containers_.problem(); }
  Status flush() override { return containers_.flush(); }

 private:
  CacheContainers containers_;
};

// History entries are the "Visited: <user>@<url>" records of the history container. Every
// change is written at once.
class PortableUrlHistory : public UrlHistory {
 public:
  // userName names the user in new records; now gives the time (a FILETIME) they carry.
  PortableUrlHistory(Files& files, Registry& registry, std::function<std::string()> userName,
                     std::function<std::uint64_t()> now)
      : containers_(files, registry), userName_(std::move(userName)), now_(std::move(now)) {}

  Status add(std::string_view url, std::string_view title, std::uint32_t flags) override;
  Status enumerate(std::string_view prefix, std::uint32_t flags, std::vector<UrlHistoryEntry>& entries) override;
  Status remove(std::string_view url, std::uint32_t flags) override;
  Status clear() override;
  std::string problem() const override { return containers_.problem(); }

 private:
  CacheContainers containers_;
  std::function<std::string()> userName_;
  std::function<std::uint64_t()> now_;
};

// The address a history record stands for: "Visited: user@http://x/" -> "http://x/".
std::string visitedAddress(const std::string& recordUrl);

}  // namespace pgv::platform::portable
