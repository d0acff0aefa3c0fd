// Portable backend: the recycle bins of a machine folder's drives. Not emptied yet
// (NotSupported): the cleaner of Windows' traces brings the bins' folders.

#include "platform/RecycleBins.h"

namespace pgv::platform {
namespace {

class UnsupportedRecycleBins : public RecycleBins {
 public:
  Status emptyAll() override { return status::NotSupported; }
  void updateIcon() override {}
};

}  // namespace

std::unique_ptr<RecycleBins> openRecycleBins(Platform&) { return std::make_unique<UnsupportedRecycleBins>(); }

}  // namespace pgv::platform
