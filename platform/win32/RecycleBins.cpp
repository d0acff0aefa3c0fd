// Win32 backend: the recycle bins through the shell.

#include "platform/Platform.h"
#include "platform/RecycleBins.h"

#include "platform/win32/Win32Text.h"
// After windows.h.
#include <shellapi.h>

namespace pgv::platform {
namespace {

class ShellRecycleBins : public RecycleBins {
 public:
  Status emptyAll() override {
    const HRESULT hr = ::SHEmptyRecycleBinA(nullptr, nullptr, SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND);
    // E_UNEXPECTED is the shell's answer when the bins are already empty.
    if (SUCCEEDED(hr) || hr == static_cast<HRESULT>(0x8000FFFFL)) return status::Success;
    return (static_cast<unsigned long>(hr) & 0xFFFF0000UL) == 0x80070000UL ? Status(hr & 0xFFFF)
                                                                          : Status(status::AccessDenied);
  }
  Status contents(std::uint64_t& items, std::uint64_t& bytes) override {
    SHQUERYRBINFO info{};
    info.cbSize = sizeof info;
    const HRESULT hr = ::SHQueryRecycleBinA(nullptr, &info);
    items = 0;
    bytes = 0;
    if (FAILED(hr)) return Status(status::AccessDenied);
    items = static_cast<std::uint64_t>(info.i64NumItems);
    bytes = static_cast<std::uint64_t>(info.i64Size);
    return status::Success;
  }
  void updateIcon() override {
    // shell32 exports it without a declaration in the SDK headers.
    using UpdateIconFn = void(WINAPI*)();
    if (HMODULE shell32 = ::GetModuleHandleA("shell32.dll")) {
      if (auto update = reinterpret_cast<UpdateIconFn>(
              reinterpret_cast<void*>(::GetProcAddress(shell32, "SHUpdateRecycleBinIcon")))) {
        update();
      }
    }
  }
};

}  // namespace

std::unique_ptr<RecycleBins> openRecycleBins(Platform& platform) {
  return platform.wrap(std::unique_ptr<RecycleBins>(std::make_unique<ShellRecycleBins>()));
}

}  // namespace pgv::platform
