// Portable backend: the URL history of a machine folder. Not read yet (NotSupported): the
// cleaner of Internet Explorer's traces brings the history index.dat reader.

#include "platform/UrlHistory.h"

namespace pgv::platform {
namespace {

class UnsupportedUrlHistory : public UrlHistory {
 public:
  Status urls(std::vector<std::string>& out) override {
    out.clear();
    return status::NotSupported;
  }
  Status deleteUrl(std::string_view) override { return status::NotSupported; }
  Status clear() override { return status::NotSupported; }
};

}  // namespace

std::unique_ptr<UrlHistory> openUrlHistory(Platform&) { return std::make_unique<UnsupportedUrlHistory>(); }

}  // namespace pgv::platform
