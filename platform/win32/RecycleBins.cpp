// Win32 backend: the recycle bins through the shell; their files listed from the bin
// folders of the fixed drives, the current user's per-user bins without the INFO2 index
// the shell keeps.
//
// Not from the shell's own folder of the bins: under Wine that folder names an item by
// its original name only and gives its size as rounded text. Under Wine the list names
// nothing: the shell's bin there is the Linux desktop's trash, which no drive folder
// shows, and the drives' bin folders are no bin of the shell's (emptying leaves them).
// Nothing here removes a file itself: Wine deletes the target of a link it is asked to
// delete, and does not mark a link to a file as one.

#include "platform/Platform.h"
#include "platform/RecycleBins.h"
#include "platform/common/RecycleBinFolders.h"

#include "platform/win32/Win32Text.h"
// After windows.h.
#include <sddl.h>
#include <shellapi.h>

#include <vector>

namespace pgv::platform {
namespace {

// Wine's ntdll has an export of its own that Windows' lacks.
bool runsUnderWine() {
  HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
  return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

// The SID of the user the program runs for, as text; "" where there is none (Windows 9x).
std::string currentUserSid() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  std::string sid;
  if (size != 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
    char* text = nullptr;
    if (::ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
      sid = text;
      ::LocalFree(text);
    }
  }
  ::CloseHandle(token);
  return sid;
}

class ShellRecycleBins : public RecycleBins {
 public:
  explicit ShellRecycleBins(Files& files) : files_(files), underWine_(runsUnderWine()) {
    rules_.indexStays = true;
    rules_.userSid = currentUserSid();
  }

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
  Status list(std::vector<RecycledItem>& items) override {
    items.clear();
    if (underWine_) return status::Success;
    for (const std::string& bin : recycleBinFolders(files_)) listRecycleBin(files_, bin, rules_, items);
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
  const bool underWine_;
  BinRules rules_;
};

}  // namespace

std::unique_ptr<RecycleBins> openRecycleBins(Platform& platform) {
  return platform.wrap(std::unique_ptr<RecycleBins>(std::make_unique<ShellRecycleBins>(platform.files())));
}

}  // namespace pgv::platform
