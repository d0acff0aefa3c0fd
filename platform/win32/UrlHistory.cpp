// Win32 backend only: the URL history store through urlmon's CUrlHistory, with the history
// container of the cache functions ("Visited:" entries) where the store's interfaces are
// stubs (Wine's answer E_NOTIMPL and keep nothing).

#include "platform/Platform.h"
#include "platform/win32/Win32UrlCache.h"


#include <initguid.h>
#include <ole2.h>
#include <shlguid.h>
#include <urlhist.h>
#include <wininet.h>

#include <vector>

namespace pgv::platform {
namespace win32 {
namespace {

constexpr const char* kVisited = "Visited:";

// For "Visited: u@a" this gives "a", cutting at the first '@'; a record with no '@' loses only the
// 8-character prefix.
std::string addressOf(const std::string& record) {
  const auto at = record.find('@');
  return at == std::string::npos ? record.substr(strlen(kVisited)) : record.substr(at + 1);
}

// Goes through the ANSI code page so the text matches what the ANSI cache functions store; each
// ANSI byte gives at most one wide character, so a.size()+1 is enough, and n counts the
// terminator.
std::wstring wide(std::string_view utf8) {
  const std::string a = ansi(utf8);
  std::wstring w(a.size() + 1, L'\0');
  const int n = MultiByteToWideChar(CP_ACP, 0, a.c_str(), -1, w.data(), static_cast<int>(w.size()));
  w.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
  return w;
}

// Measures first and then converts; the string is trimmed at the first NUL and then turned back
// into UTF-8.
std::string narrow(const wchar_t* text) {
  if (!text) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string a(n > 0 ? static_cast<std::size_t>(n) : 1, '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, a.data(), n, nullptr, nullptr);
  a.resize(strlen(a.c_str()));
  return unicode(a.c_str());
}

// Joins the FILETIME halves into one count of 100-nanosecond ticks.
std::uint64_t ticks(const FILETIME& ft) { return (std::uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

// The history store for one call, with COM started around it.
class Store {
 public:
  // CoUninitialize is owed only when initialisation succeeded, including S_FALSE when COM was
  // already started on this thread.
  Store() {
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    uninit_ = SUCCEEDED(init);
    if (FAILED(CoCreateInstance(CLSID_CUrlHistory, nullptr, CLSCTX_INPROC_SERVER, IID_IUrlHistoryStg2,
                                reinterpret_cast<void**>(&store_)))) {
      store_ = nullptr;
    }
  }
  // The store is released before COM is shut down on this thread.
  ~Store() {
    if (store_) store_->Release();
    if (uninit_) CoUninitialize();
  }
  IUrlHistoryStg2* operator->() { return store_; }
  explicit operator bool() const { return store_ != nullptr; }

 private:
  IUrlHistoryStg2* store_ = nullptr;
  bool uninit_ = false;
};

// The store's own answer, or nullopt where it has no working implementation (a stub
// that returns E_NOTIMPL, or no store at all), so that the caller uses the container.
std::optional<Status> storeResult(HRESULT hr) {
  // E_NOTIMPL selects the fallback; other failures keep their code, with ERROR_GEN_FAILURE used
  // where the code part is 0.
  if (hr == E_NOTIMPL) return std::nullopt;
  if (SUCCEEDED(hr)) return status::Success;
  return static_cast<Status>(HRESULT_CODE(hr) ? HRESULT_CODE(hr) : ERROR_GEN_FAILURE);
}

}  // namespace


Status Win32UrlHistory::add(std::string_view url, std::string_view title, std::uint32_t flags) {
  {
    // The inner scope ends COM use before the fallback runs.
    Store store;
    if (store) {
      if (auto result = storeResult(store->AddUrl(wide(url).c_str(), wide(title).c_str(), flags))) return *result;
    }
  }
  char user[256] = {};
  DWORD length = sizeof user;
  // If the user name cannot be read, the record carries an empty user.
  if (!GetUserNameA(user, &length)) user[0] = '\0';
  const std::string record = std::string("Visited: ") + user + "@" + ansi(url);
  FILETIME zero{};
  // The record has no local file and zero times; the title and flags are not kept in this
  // fallback.
  if (CommitUrlCacheEntryA(record.c_str(), nullptr, zero, zero, URLHISTORY_CACHE_ENTRY, nullptr, 0, nullptr, nullptr)) {
    return status::Success;
  }
  return static_cast<Status>(GetLastError());
}

Status Win32UrlHistory::enumerate(std::string_view prefix, std::uint32_t flags, std::vector<UrlHistoryEntry>& entries) {
  entries.clear();
  {
    Store store;
    IEnumSTATURL* list = nullptr;
    // No store is treated like a stub, so the container is used.
    const HRESULT hr = store ? store->EnumUrls(&list) : E_NOTIMPL;
    if (hr != E_NOTIMPL) {
      // A success with no list is reported as E_FAIL.
      if (FAILED(hr) || !list) return *storeResult(FAILED(hr) ? hr : E_FAIL);
      list->SetFilter(prefix.empty() ? nullptr : wide(prefix).c_str(), flags);
      STATURL stat{};
      stat.cbSize = sizeof stat;
      ULONG fetched = 0;
      while (list->Next(1, &stat, &fetched) == S_OK && fetched == 1) {
        UrlHistoryEntry e;
        e.url = narrow(stat.pwcsUrl);
        e.title = narrow(stat.pwcsTitle);
        e.flags = stat.dwFlags;
        e.lastVisited = ticks(stat.ftLastVisited);
        e.lastUpdated = ticks(stat.ftLastUpdated);
        e.expires = ticks(stat.ftExpires);
        // The enumerator's strings are freed after they are copied.
        CoTaskMemFree(stat.pwcsUrl);
        CoTaskMemFree(stat.pwcsTitle);
        entries.push_back(std::move(e));
      }
      list->Release();
      return status::Success;
    }
  }
  for (const std::string& record : visitedRecords()) {
    UrlHistoryEntry e;
    e.url = unicode(addressOf(record).c_str());
    // Only the URL is filled; the prefix test is case-sensitive and an empty prefix matches every
    // record.
    if (e.url.compare(0, prefix.size(), prefix) == 0) entries.push_back(std::move(e));
  }
  return status::Success;
}

Status Win32UrlHistory::remove(std::string_view url, std::uint32_t flags) {
  {
    Store store;
    if (store) {
      if (auto result = storeResult(store->DeleteUrl(wide(url).c_str(), flags))) return *result;
    }
  }
  const std::string address = ansi(url);
  Status result = status::FileNotFound;
  for (const std::string& record : visitedRecords()) {
    // Every record for this address is deleted; the status is that of the last one, and
    // FileNotFound is returned when none matches.
    if (addressOf(record) != address) continue;
    result = DeleteUrlCacheEntryA(record.c_str()) ? status::Success : static_cast<Status>(GetLastError());
  }
  return result;
}

Status Win32UrlHistory::clear() {
  {
    Store store;
    if (store) {
      if (auto result = storeResult(store->ClearHistory())) return *result;
    }
  }
  // Wine's store keeps nothing and clears nothing: empty the container itself.
  Status result = status::Success;
  for (const std::string& record : visitedRecords()) {
    // Records already gone are skipped; the last other error is the one returned.
    if (!DeleteUrlCacheEntryA(record.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
      result = static_cast<Status>(GetLastError());
    }
  }
  return result;
}

}  // namespace win32

std::unique_ptr<UrlHistory> openUrlHistory(Platform& platform) {
  return platform.wrap(std::unique_ptr<UrlHistory>(std::make_unique<win32::Win32UrlHistory>()));
}

}  // namespace pgv::platform
