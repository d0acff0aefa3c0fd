// Portable backend: a machine folder has no clipboard of its own yet (NotSupported).

#include "platform/Clipboard.h"

namespace pgv::platform {
namespace {

class UnsupportedClipboard : public Clipboard {
 public:
  Status empty() override { return status::NotSupported; }
};

}  // namespace

std::unique_ptr<Clipboard> openClipboard(Platform&) { return std::make_unique<UnsupportedClipboard>(); }

}  // namespace pgv::platform
