// CURLHistory over the platform's URL history store.

#include "engine/cleaners/CURLHistory.h"

#include "platform/Platform.h"

namespace pgv::engine {
// Opens the platform's URL history store and fills the item list; the status of this first Refresh
// is dropped, so the list may start empty.
CURLHistory::CURLHistory() : store_(platform::openUrlHistory(platform::current())) { (void)Refresh(); }

platform::Status CURLHistory::Refresh(const std::string& prefix, std::uint32_t flags) {
  std::vector<platform::UrlHistoryEntry> entries;
  const platform::Status s = store_->enumerate(prefix, flags, entries);
  if (s != platform::status::Success) return s;
  // items_ is replaced only after a successful enumeration; on failure the previous list stays.
  items_.clear();
  for (auto& entry : entries) items_.emplace_back(std::move(entry));
  return s;
}

platform::Status CURLHistory::Clear() {
  if (const platform::Status s = store_->clear(); s != platform::status::Success) return s;
  return Refresh();
}

// No Refresh here, so items_ does not show the added URL until the next Refresh.
platform::Status CURLHistory::AddURL(const std::string& url, const std::string& title, std::uint32_t flags) {
  return store_->add(url, title, flags);
}

platform::Status CURLHistory::DeleteURL(const std::string& url, std::uint32_t flags) {
  if (const platform::Status s = store_->remove(url, flags); s != platform::status::Success) return s;
  return Refresh();
}

platform::Status CURLHistory::Remove(std::size_t index) {
  // One-based: index 1 removes items_[0]; 0 or more than the count gives InvalidParameter. Later
  // items shift down by one.
  if (index < 1 || index > items_.size()) return platform::status::InvalidParameter;
  if (const platform::Status s = store_->remove(items_[index - 1].URL(), 0); s != platform::status::Success) return s;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index - 1));
  return platform::status::Success;
}

}  // namespace pgv::engine
