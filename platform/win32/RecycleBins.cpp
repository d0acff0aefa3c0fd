// Win32 backend: the recycle bins through the shell; their files listed from the bin
// folders of the fixed drives (the shell's own folder of the bins names an item under
// Wine by its original name only and gives no size in bytes).

#include "platform/Platform.h"
#include "platform/RecycleBins.h"
#include "platform/common/RecycleBinFolders.h"

#include "platform/win32/Win32Text.h"
// After windows.h.
#include <shellapi.h>

namespace pgv::platform {
namespace {

class ShellRecycleBins : public RecycleBins {
 public:
  explicit ShellRecycleBins(Files& files) : files_(files) {}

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
  // The shell keeps a bin's INFO2 when it empties the bin, so it is not listed.
  Status list(std::vector<RecycledItem>& items) override {
    items.clear();
    for (const std::string& bin : recycleBinFolders(files_)) listRecycleBin(files_, bin, BinIndex::Kept, items);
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

 private:
  Files& files_;
};

}  // namespace

std::unique_ptr<RecycleBins> openRecycleBins(Platform& platform) {
  return platform.wrap(std::unique_ptr<RecycleBins>(std::make_unique<ShellRecycleBins>(platform.files())));
}

}  // namespace pgv::platform
