#pragma once
// One record of the URL history store, as the store returns it.

#include <cstdint>
#include <string>

#include "platform/UrlHistory.h"

namespace pgv::engine {

class URLHistoryItem {
 public:
  explicit URLHistoryItem(platform::UrlHistoryEntry entry) : entry_(std::move(entry)) {}

  const std::string& URL() const { return entry_.url; }
  const std::string& Title() const { return entry_.title; }
  std::uint32_t flags() const { return entry_.flags; }
  // The record's times as FILETIMEs (UTC); reading them changes nothing.
  std::uint64_t LastVisited() const { return entry_.lastVisited; }
  std::uint64_t LastUpdated() const { return entry_.lastUpdated; }
  std::uint64_t Expires() const { return entry_.expires; }

 private:
  platform::UrlHistoryEntry entry_;
};

}  // namespace pgv::engine
