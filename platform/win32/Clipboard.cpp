// Win32 backend: the system clipboard.

#include "platform/Clipboard.h"
#include "platform/Platform.h"

#include "platform/win32/Win32Text.h"

namespace pgv::platform {
namespace {

class SystemClipboard : public Clipboard {
 public:
  // Opens with no owner window; a failure returns the Win32 error code as the Status, and the
  // clipboard is closed even when emptying fails.
  Status empty() override {
    if (!::OpenClipboard(nullptr)) return static_cast<Status>(::GetLastError());
    const Status result = ::EmptyClipboard() ? status::Success : static_cast<Status>(::GetLastError());
    ::CloseClipboard();
    return result;
  }
};

}  // namespace

std::unique_ptr<Clipboard> openClipboard(Platform& platform) {
  return platform.wrap(std::unique_ptr<Clipboard>(std::make_unique<SystemClipboard>()));
}

}  // namespace pgv::platform
