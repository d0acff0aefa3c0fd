// The URL cache and the URL history store over the containers of a machine folder.

#include "platform/portable/PortableUrlCache.h"

#include <utility>

namespace pgv::platform::portable {
namespace {

// Hands out a copy of the entries taken when findFirst ran, so later changes to the index do not
// show up in it. Each entry is moved out once, and every call after the last one gets NoMoreItems.
class SnapshotEnumeration : public UrlCacheEnumeration {
 public:
  explicit SnapshotEnumeration(std::vector<UrlCacheEntry> entries) : entries_(std::move(entries)) {}
  Status next(UrlCacheEntry& entry) override {
    if (next_ >= entries_.size()) return status::NoMoreItems;
    entry = std::move(entries_[next_++]);
    return status::Success;
  }

 private:
  std::vector<UrlCacheEntry> entries_;
  std::size_t next_ = 0;
};

// The prefix that add puts in front of every history record's URL.
constexpr std::string_view kVisited = "Visited:";

}  // namespace

std::string visitedAddress(const std::string& recordUrl) {
  if (recordUrl.size() < kVisited.size()) return recordUrl;
  const auto at = recordUrl.find('@', kVisited.size());
  if (at == std::string::npos) return recordUrl.substr(kVisited.size());
  return recordUrl.substr(at + 1);
}

// ---- URL cache ---------------------------------------------------------------------

Status PortableUrlCache::findFirst(std::unique_ptr<UrlCacheEnumeration>& find, UrlCacheEntry& first) {
  UrlCacheIndex* index = nullptr;
  const Status s = containers_.open(CacheContainers::Content, index);
  // A content container that does not exist yet counts as an empty cache, not as an error.
  if (s == status::FileNotFound) return status::NoMoreItems;
  if (s != status::Success) return s;
  std::vector<UrlCacheEntry> entries;
  for (const UrlCacheRecord& record : index->records()) {
    entries.push_back(UrlCacheEntry{record.url, containers_.localPath(CacheContainers::Content, *index, record),
                                    record.type, record.size});
  }
  if (entries.empty()) return status::NoMoreItems;
  auto enumeration = std::make_unique<SnapshotEnumeration>(std::move(entries));
  // The first entry is taken out here, so the caller gets it in first and the enumeration goes on
  // from the second.
  if (Status n = enumeration->next(first); n != status::Success) return n;
  // find is set only on success; on every early return it is left as it was.
  find = std::move(enumeration);
  return status::Success;
}

Status PortableUrlCache::deleteEntry(std::string_view url) {
  // The container (content or history) is picked from the form of the URL.
  const auto kind = CacheContainers::kindOf(url);
  UrlCacheIndex* index = nullptr;
  if (Status s = containers_.open(kind, index); s != status::Success) return s;
  const auto record = index->find(url);
  if (!record) return status::FileNotFound;
  // The file first: when it cannot go, the entry stays and says so next time.
  if (Status s = containers_.deleteCachedFile(kind, *index, *record); s != status::Success) return s;
  index->remove(url);
  // Only marks the container as changed; the change is written by flush() or by the destructor.
  containers_.markChanged(kind);
  return status::Success;
}

// ---- URL history -------------------------------------------------------------------

Status PortableUrlHistory::add(std::string_view url, std::string_view /*title*/, std::uint32_t /*flags*/) {
  UrlCacheIndex* index = nullptr;
  Status s = containers_.open(CacheContainers::History, index);
  // The first visit ever creates the history container.
  if (s == status::FileNotFound) s = containers_.create(CacheContainers::History, index);
  if (s != status::Success) return s;
  UrlCacheRecord record;
  record.url = std::string(kVisited) + " " + userName_() + "@" + std::string(url);
  record.type = cacheentry::History;
  record.lastAccess = record.lastModified = now_();
  if (!index->add(record)) return status::HandleDiskFull;
  containers_.markChanged(CacheContainers::History);
  return containers_.flush();
}

Status PortableUrlHistory::enumerate(std::string_view prefix, std::uint32_t /*flags*/,
                                     std::vector<UrlHistoryEntry>& entries) {
  entries.clear();
  UrlCacheIndex* index = nullptr;
  const Status s = containers_.open(CacheContainers::History, index);
  // No history container means no entries, which is still a success.
  if (s == status::FileNotFound) return status::Success;
  if (s != status::Success) return s;
  for (const UrlCacheRecord& record : index->records()) {
    // Skips records in the history container whose URL form does not mark them as history.
    if (CacheContainers::kindOf(record.url) != CacheContainers::History) continue;
    UrlHistoryEntry entry;
    entry.url = visitedAddress(record.url);
    // An empty prefix matches every entry, and an address shorter than the prefix never matches.
    if (entry.url.compare(0, prefix.size(), prefix) != 0) continue;
    entry.lastVisited = record.lastAccess;
    entry.lastUpdated = record.lastModified;
    entries.push_back(std::move(entry));
  }
  return status::Success;
}

Status PortableUrlHistory::remove(std::string_view url, std::uint32_t /*flags*/) {
  UrlCacheIndex* index = nullptr;
  if (Status s = containers_.open(CacheContainers::History, index); s != status::Success) return s;
  for (const UrlCacheRecord& record : index->records()) {
    // The match is on the address alone, whatever the user, and only the first matching record is
    // removed.
    if (visitedAddress(record.url) != url) continue;
    if (Status s = containers_.deleteCachedFile(CacheContainers::History, *index, record); s != status::Success) {
      return s;
    }
    index->remove(record.url);
    containers_.markChanged(CacheContainers::History);
    // Returns at once, so the loop never goes on over records after remove has changed them.
    return containers_.flush();
  }
  return status::FileNotFound;
}

Status PortableUrlHistory::clear() {
  UrlCacheIndex* index = nullptr;
  const Status s = containers_.open(CacheContainers::History, index);
  if (s == status::FileNotFound) return status::Success;
  if (s != status::Success) return s;
  Status result = status::Success;
  for (const UrlCacheRecord& record : index->records()) {
    // Tries every file even after one fails, keeping the status of the last failure.
    if (Status d = containers_.deleteCachedFile(CacheContainers::History, *index, record); d != status::Success) {
      result = d;
    }
  }
  // Any failure leaves every record in place, so the index is cleared only when all the files are
  // gone.
  if (result != status::Success) return result;
  index->clear();
  containers_.markChanged(CacheContainers::History);
  return containers_.flush();
}

}  // namespace pgv::platform::portable
