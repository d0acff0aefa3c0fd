#pragma once
// The shell's URL history store (CUrlHistory through IUrlHistoryStg2 and IEnumSTATURL):
// the addresses the browser visited.
//
// Errors are the Win32 codes of Status.h; InvalidData for a history index that cannot be
// read (problem() then says which file and what is wrong; such a file is never changed).
//
// The Win32 backend uses the store's interfaces; where they are stubs (Wine's return
// E_NOTIMPL and keep nothing), it works on the history container through the cache
// functions ("Visited:" entries) instead, so that clear() never reports success while
// the history stays. The portable backend works on the history container
// (History.IE5\index.dat) of the machine.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Status.h"

namespace pgv::platform {

class Platform;

// STATURL: one visited address.
struct UrlHistoryEntry {
  std::string url;
  std::string title;
  std::uint32_t flags = 0;
  std::uint64_t lastVisited = 0;  // FILETIMEs (UTC)
  std::uint64_t lastUpdated = 0;
  std::uint64_t expires = 0;
};

class UrlHistory {
 public:
  virtual ~UrlHistory() = default;
  // IUrlHistoryStg::AddUrl.
  [[nodiscard]] virtual Status add(std::string_view url, std::string_view title, std::uint32_t flags) = 0;
  // EnumUrls with SetFilter(prefix, flags): every entry whose URL starts with prefix
  // ("" for all), in the store's order.
  [[nodiscard]] virtual Status enumerate(std::string_view prefix, std::uint32_t flags,
                                         std::vector<UrlHistoryEntry>& entries) = 0;
  // IUrlHistoryStg::DeleteUrl. FileNotFound when the store has no such address.
  [[nodiscard]] virtual Status remove(std::string_view url, std::uint32_t flags) = 0;
  // IUrlHistoryStg2::ClearHistory: empties the whole store.
  [[nodiscard]] virtual Status clear() = 0;
  // What was wrong with the index that the last failing call met; "" otherwise.
  virtual std::string problem() const { return {}; }
};

// The URL history store of the platform's current user.
std::unique_ptr<UrlHistory> openUrlHistory(Platform& platform);

}  // namespace pgv::platform
