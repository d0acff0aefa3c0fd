#pragma once
// CURLHistory: the URL history store as a collection of URLHistoryItem. Created, it reads
// every entry; Clear empties the store and reads it again.
//
// Operations return the store's status; a failure leaves the collection as it was read
// last.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/cleaners/URLHistoryItem.h"
#include "platform/Status.h"
#include "platform/UrlHistory.h"

namespace pgv::engine {

class CURLHistory {
 public:
  // Opens the store and reads every entry.
  CURLHistory();
  // What was wrong with the store's index when the last call failed; "" otherwise.
  std::string problem() const { return store_->problem(); }

  // Reads the entries whose URL starts with prefix ("" for all) into a fresh collection.
  platform::Status Refresh(const std::string& prefix = "", std::uint32_t flags = 0);
  // Empties the whole store, then reads it again.
  platform::Status Clear();
  platform::Status AddURL(const std::string& url, const std::string& title, std::uint32_t flags);
  platform::Status DeleteURL(const std::string& url, std::uint32_t flags);
  // Deletes the item at index (counting from 1) from the store and the collection.
  platform::Status Remove(std::size_t index);

  std::size_t Count() const { return items_.size(); }
  // The item at index, counting from 1.
  const URLHistoryItem& Item(std::size_t index) const { return items_.at(index - 1); }
  std::vector<URLHistoryItem>::const_iterator begin() const { return items_.begin(); }
  std::vector<URLHistoryItem>::const_iterator end() const { return items_.end(); }

 private:
  std::unique_ptr<platform::UrlHistory> store_;
  std::vector<URLHistoryItem> items_;
};

}  // namespace pgv::engine
