// Folder listings read ahead on a second thread during a preview.

#include "platform/recording/ListingPrefetch.h"

namespace pgv::platform {
namespace {

// Two readers where there are two cores or more; on one, a reader beside the engines only
// takes turns with them.
unsigned readerCount() { return std::thread::hardware_concurrency() >= 2 ? 2 : 1; }

}  // namespace

ListingPrefetch::~ListingPrefetch() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
    queue_.clear();
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void ListingPrefetch::request(std::vector<std::pair<std::string, std::string>> patternsAndKeys) {
  if (patternsAndKeys.empty()) return;
  {
    const std::lock_guard<std::mutex> hold(lock_);
    for (auto it = patternsAndKeys.rbegin(); it != patternsAndKeys.rend(); ++it) {
      if (!listings_.try_emplace(it->second).second) continue;  // asked for already
      queue_.push_front(std::move(*it));
    }
    if (workers_.empty()) {
      for (unsigned i = readerCount(); i > 0; --i) workers_.emplace_back([this] { run(); });
    }
  }
  changed_.notify_all();
}

bool ListingPrefetch::take(const std::string& key, Status& status, std::vector<FindEntry>& entries) {
  std::unique_lock<std::mutex> hold(lock_);
  const auto found = listings_.find(key);
  if (found == listings_.end()) return false;
  if (!found->second.started) {
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
      if (it->second == key) {
        queue_.erase(it);
        break;
      }
    }
    listings_.erase(found);
    return false;
  }
  // Only this thread adds entries, so the one waited for stays where it is.
  Listing& listing = found->second;
  changed_.wait(hold, [&] { return listing.done; });
  status = listing.status;
  entries = std::move(listing.entries);
  listings_.erase(key);
  return true;
}

void ListingPrefetch::run() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    changed_.wait(hold, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    auto [pattern, key] = std::move(queue_.front());
    queue_.pop_front();
    Listing& listing = listings_[key];
    listing.started = true;
    hold.unlock();
    std::vector<FindEntry> entries;
    const Status status = files_.findWithoutStoredAttributes(pattern, entries);
    hold.lock();
    // The entry stays where it is until taken: take() waits for it, nothing erases it.
    Listing& finished = listings_[key];
    finished.status = status;
    finished.entries = std::move(entries);
    finished.done = true;
    changed_.notify_all();
  }
}

}  // namespace pgv::platform
