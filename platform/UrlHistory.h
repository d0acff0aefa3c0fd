#pragma once
// The shell's URL history store (the visited addresses the browser's history shows):
// listing, deleting one address and clearing it. Reached through openUrlHistory(); one
// implementation per backend.
//
// Backends today: both answer NotSupported; the cleaner of Internet Explorer's traces
// brings the real ones (IUrlHistoryStg2 on Windows, the history index.dat files on the
// machine folder).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Status.h"

namespace pgv::platform {

class Platform;

class UrlHistory {
 public:
  virtual ~UrlHistory() = default;
  // IEnumSTATURL over the store: every address, in the store's order.
  [[nodiscard]] virtual Status urls(std::vector<std::string>& out) = 0;
  // IUrlHistoryStg::DeleteUrl. A missing address is Success.
  [[nodiscard]] virtual Status deleteUrl(std::string_view url) = 0;
  // IUrlHistoryStg2::ClearHistory: the whole store emptied.
  [[nodiscard]] virtual Status clear() = 0;
};

// The URL history of the platform's current user.
std::unique_ptr<UrlHistory> openUrlHistory(Platform& platform);

}  // namespace pgv::platform
