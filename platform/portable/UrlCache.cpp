// Portable backend: the URL cache of a machine folder, over its containers' index.dat
// files (platform/common/UrlCacheIndex).

#include <utility>

#include "platform/Platform.h"
#include "platform/portable/PortableUrlCache.h"

namespace pgv::platform {
namespace portable {
namespace {

// Hands out entries from a list built once in findFirst, so records added to or removed from the
// index afterwards do not show.
class SnapshotEnumeration : public UrlCacheEnumeration {
 public:
  explicit SnapshotEnumeration(std::vector<UrlCacheEntry> entries) : entries_(std::move(entries)) {}
  Status next(UrlCacheEntry& entry) override {
    if (next_ >= entries_.size()) return status::NoMoreItems;
    // Each entry is moved out and handed out once; after the last, every call returns NoMoreItems.
    entry = std::move(entries_[next_++]);
    return status::Success;
  }

 private:
  std::vector<UrlCacheEntry> entries_;
  std::size_t next_ = 0;
};

}  // namespace


// A missing content container counts as an empty cache. The whole entry list is built before the
// first is taken, and find is set only when a first entry exists, so on NoMoreItems or an error it
// stays as it was.
Status PortableUrlCache::findFirst(std::unique_ptr<UrlCacheEnumeration>& find, UrlCacheEntry& first) {
  UrlCacheIndex* index = nullptr;
  const Status s = containers_.open(CacheContainers::Content, index);
  if (s == status::FileNotFound) return status::NoMoreItems;
  if (s != status::Success) return s;
  std::vector<UrlCacheEntry> entries;
  for (const UrlCacheRecord& record : index->records()) {
    entries.push_back(UrlCacheEntry{record.url, containers_.localPath(CacheContainers::Content, *index, record),
                                    record.type, record.size});
  }
  if (entries.empty()) return status::NoMoreItems;
  auto enumeration = std::make_unique<SnapshotEnumeration>(std::move(entries));
  // The first entry is consumed here, so the caller's next call to next() returns the second.
  if (Status n = enumeration->next(first); n != status::Success) return n;
  find = std::move(enumeration);
  return status::Success;
}

Status PortableUrlCache::deleteEntry(std::string_view url) {
  // The URL alone picks which container is searched.
  const auto kind = CacheContainers::kindOf(url);
  UrlCacheIndex* index = nullptr;
  if (Status s = containers_.open(kind, index); s != status::Success) return s;
  const auto record = index->find(url);
  if (!record) return status::FileNotFound;
  // The file first: when it cannot go, the entry stays and says so next time.
  if (Status s = containers_.deleteCachedFile(kind, *index, *record); s != status::Success) return s;
  index->remove(url);
  containers_.markChanged(kind);
  return status::Success;
}

}  // namespace portable

std::unique_ptr<UrlCache> openUrlCache(Platform& platform) {
  return platform.wrap(
      std::unique_ptr<UrlCache>(std::make_unique<portable::PortableUrlCache>(platform.files(), platform.registry())));
}

}  // namespace pgv::platform
