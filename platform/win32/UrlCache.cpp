// Win32 backend: the WinINet URL cache. Not used yet (NotSupported): the cleaner of
// Internet Explorer's traces brings the WinINet calls.

#include "platform/UrlCache.h"

namespace pgv::platform {
namespace {

class UnsupportedUrlCache : public UrlCache {
 public:
  Status entries(std::vector<UrlCacheEntry>& out) override {
    out.clear();
    return status::NotSupported;
  }
  Status deleteEntry(std::string_view) override { return status::NotSupported; }
};

}  // namespace

std::unique_ptr<UrlCache> openUrlCache(Platform&) { return std::make_unique<UnsupportedUrlCache>(); }

}  // namespace pgv::platform
