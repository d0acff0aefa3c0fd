// Portable backend: the URL history store of a machine folder, the "Visited:" records of
// its history container (History.IE5\\index.dat).

#include <chrono>

#include "platform/Platform.h"
#include "platform/portable/PortableUrlCache.h"

namespace pgv::platform {
namespace portable {
namespace {

constexpr std::string_view kVisited = "Visited:";

// The current time as a FILETIME (100 ns since 1601, UTC).
std::uint64_t fileTimeNow() {
  const auto since1970 =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
  // Dividing nanoseconds by 100 gives FILETIME units since 1970, and the constant moves the origin
  // back to 1601: one second after 1970 gives 10000000 plus that constant.
  return static_cast<std::uint64_t>(since1970.count() / 100) + 116444736000000000ull;
}

}  // namespace

std::string visitedAddress(const std::string& recordUrl) {
  if (recordUrl.size() < kVisited.size()) return recordUrl;
  const auto at = recordUrl.find('@', kVisited.size());
  if (at == std::string::npos) return recordUrl.substr(kVisited.size());
  return recordUrl.substr(at + 1);
}


// Creates the history container on first use. Title and flags are not stored, an index that
// refuses the record reports HandleDiskFull, and each added visit is flushed at once.
Status PortableUrlHistory::add(std::string_view url, std::string_view /*title*/, std::uint32_t /*flags*/) {
  UrlCacheIndex* index = nullptr;
  Status s = containers_.open(CacheContainers::History, index);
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
  // Cleared first, so entries holds only this call's results, even when the container is missing
  // or fails to open.
  entries.clear();
  UrlCacheIndex* index = nullptr;
  const Status s = containers_.open(CacheContainers::History, index);
  if (s == status::FileNotFound) return status::Success;
  if (s != status::Success) return s;
  for (const UrlCacheRecord& record : index->records()) {
    if (CacheContainers::kindOf(record.url) != CacheContainers::History) continue;
    UrlHistoryEntry entry;
    entry.url = visitedAddress(record.url);
    if (entry.url.compare(0, prefix.size(), prefix) != 0) continue;
    entry.lastVisited = record.lastAccess;
    entry.lastUpdated = record.lastModified;
    entries.push_back(std::move(entry));
  }
  return status::Success;
}

// Removes only the first record whose address equals url, and returns right after changing the
// index, so the loop never continues over the altered records.
Status PortableUrlHistory::remove(std::string_view url, std::uint32_t /*flags*/) {
  UrlCacheIndex* index = nullptr;
  if (Status s = containers_.open(CacheContainers::History, index); s != status::Success) return s;
  for (const UrlCacheRecord& record : index->records()) {
    if (visitedAddress(record.url) != url) continue;
    if (Status s = containers_.deleteCachedFile(CacheContainers::History, *index, record); s != status::Success) {
      return s;
    }
    index->remove(record.url);
    containers_.markChanged(CacheContainers::History);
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
  // Every record's file is tried even after a failure, and the last failing status is kept; the
  // index is cleared only when all files went.
  for (const UrlCacheRecord& record : index->records()) {
    if (Status d = containers_.deleteCachedFile(CacheContainers::History, *index, record); d != status::Success) {
      result = d;
    }
  }
  if (result != status::Success) return result;
  index->clear();
  containers_.markChanged(CacheContainers::History);
  return containers_.flush();
}

}  // namespace portable

std::unique_ptr<UrlHistory> openUrlHistory(Platform& platform) {
  SystemInfo& system = platform.system();
  // The lambda holds a reference to the platform's SystemInfo and reads the user name on each add,
  // so that object must outlive the history.
  return platform.wrap(std::unique_ptr<UrlHistory>(std::make_unique<portable::PortableUrlHistory>(
      platform.files(), platform.registry(), [&system] { return system.userName(); }, portable::fileTimeNow)));
}

}  // namespace pgv::platform
