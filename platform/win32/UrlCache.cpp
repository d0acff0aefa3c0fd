// Win32 backend only: the URL cache through WinINet and the URL history store through
// urlmon's CUrlHistory, with the history container of the cache functions where the
// store's interfaces are stubs.

#include "platform/win32/Win32UrlCache.h"

#include <initguid.h>
#include <ole2.h>
#include <shlguid.h>
#include <urlhist.h>
#include <wininet.h>

#include <vector>

namespace pgv::platform::win32 {
namespace {

constexpr const char* kVisited = "Visited:";
constexpr DWORD kNotContent = COOKIE_CACHE_ENTRY | URLHISTORY_CACHE_ENTRY;

bool startsWithNoCase(const char* text, const char* prefix) {
  return text && _strnicmp(text, prefix, strlen(prefix)) == 0;
}

// One entry read into a buffer of the size the cache reports.
class EntryBuffer {
 public:
  INTERNET_CACHE_ENTRY_INFOA* info() { return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(bytes_.data()); }
  DWORD* size() { return &size_; }
  void fit() { bytes_.assign(size_ < sizeof(INTERNET_CACHE_ENTRY_INFOA) ? sizeof(INTERNET_CACHE_ENTRY_INFOA) : size_, 0); }
  UrlCacheEntry entry() {
    UrlCacheEntry e;
    e.sourceUrl = unicode(info()->lpszSourceUrlName);
    e.localFile = unicode(info()->lpszLocalFileName);
    e.type = info()->CacheEntryType;
    e.size = (std::uint64_t(info()->dwSizeHigh) << 32) | info()->dwSizeLow;
    return e;
  }

 private:
  std::vector<char> bytes_;
  DWORD size_ = 0;
};

bool isContent(INTERNET_CACHE_ENTRY_INFOA* info) {
  return !(info->CacheEntryType & kNotContent) && !startsWithNoCase(info->lpszSourceUrlName, "Visited:") &&
         !startsWithNoCase(info->lpszSourceUrlName, "Cookie:");
}

// Reads the next entry of an open enumeration, sizing the buffer as the cache asks.
bool readNext(HANDLE find, EntryBuffer& buffer) {
  *buffer.size() = 0;
  if (FindNextUrlCacheEntryA(find, nullptr, buffer.size())) return true;
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
  buffer.fit();
  return FindNextUrlCacheEntryA(find, buffer.info(), buffer.size()) != FALSE;
}

HANDLE openFirst(const char* pattern, EntryBuffer& buffer) {
  *buffer.size() = 0;
  HANDLE find = FindFirstUrlCacheEntryA(pattern, nullptr, buffer.size());
  if (find) return find;  // cannot happen with no buffer, but never leak it
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || *buffer.size() == 0) return nullptr;
  buffer.fit();
  return FindFirstUrlCacheEntryA(pattern, buffer.info(), buffer.size());
}

class Win32Enumeration : public UrlCacheEnumeration {
 public:
  explicit Win32Enumeration(HANDLE find) : find_(find) {}
  ~Win32Enumeration() override { FindCloseUrlCache(find_); }
  Status next(UrlCacheEntry& entry) override {
    EntryBuffer buffer;
    while (readNext(find_, buffer)) {
      if (!isContent(buffer.info())) continue;
      entry = buffer.entry();
      return status::Success;
    }
    const DWORD error = GetLastError();
    return error == ERROR_SUCCESS ? status::NoMoreItems : static_cast<Status>(error);
  }

 private:
  HANDLE find_;
};

// The URLs of every history record ("Visited: user@address").
std::vector<std::string> visitedRecords() {
  std::vector<std::string> urls;
  EntryBuffer buffer;
  HANDLE find = openFirst(kVisited, buffer);
  if (!find) return urls;
  do {
    if (startsWithNoCase(buffer.info()->lpszSourceUrlName, kVisited)) urls.push_back(buffer.info()->lpszSourceUrlName);
  } while (readNext(find, buffer));
  FindCloseUrlCache(find);
  return urls;
}

std::string addressOf(const std::string& record) {
  const auto at = record.find('@');
  return at == std::string::npos ? record.substr(strlen(kVisited)) : record.substr(at + 1);
}

std::wstring wide(std::string_view utf8) {
  const std::string a = ansi(utf8);
  std::wstring w(a.size() + 1, L'\0');
  const int n = MultiByteToWideChar(CP_ACP, 0, a.c_str(), -1, w.data(), static_cast<int>(w.size()));
  w.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
  return w;
}

std::string narrow(const wchar_t* text) {
  if (!text) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string a(n > 0 ? static_cast<std::size_t>(n) : 1, '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, a.data(), n, nullptr, nullptr);
  a.resize(strlen(a.c_str()));
  return unicode(a.c_str());
}

std::uint64_t ticks(const FILETIME& ft) { return (std::uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

// The history store for one call, with COM started around it.
class Store {
 public:
  Store() {
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    uninit_ = SUCCEEDED(init);
    if (FAILED(CoCreateInstance(CLSID_CUrlHistory, nullptr, CLSCTX_INPROC_SERVER, IID_IUrlHistoryStg2,
                                reinterpret_cast<void**>(&store_)))) {
      store_ = nullptr;
    }
  }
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
  if (hr == E_NOTIMPL) return std::nullopt;
  if (SUCCEEDED(hr)) return status::Success;
  return static_cast<Status>(HRESULT_CODE(hr) ? HRESULT_CODE(hr) : ERROR_GEN_FAILURE);
}

}  // namespace

// ---- URL cache ---------------------------------------------------------------------

Status Win32UrlCache::findFirst(std::unique_ptr<UrlCacheEnumeration>& find, UrlCacheEntry& first) {
  EntryBuffer buffer;
  HANDLE handle = openFirst(nullptr, buffer);
  if (!handle) {
    const DWORD error = GetLastError();
    return error == ERROR_NO_MORE_ITEMS || error == ERROR_SUCCESS ? status::NoMoreItems : static_cast<Status>(error);
  }
  auto enumeration = std::make_unique<Win32Enumeration>(handle);
  if (isContent(buffer.info())) {
    first = buffer.entry();
  } else if (Status s = enumeration->next(first); s != status::Success) {
    return s;
  }
  find = std::move(enumeration);
  return status::Success;
}

Status Win32UrlCache::deleteEntry(std::string_view url) {
  if (DeleteUrlCacheEntryA(ansi(url).c_str())) return status::Success;
  return static_cast<Status>(GetLastError());
}

// ---- URL history -------------------------------------------------------------------

Status Win32UrlHistory::add(std::string_view url, std::string_view title, std::uint32_t flags) {
  {
    Store store;
    if (store) {
      if (auto result = storeResult(store->AddUrl(wide(url).c_str(), wide(title).c_str(), flags))) return *result;
    }
  }
  char user[256] = {};
  DWORD length = sizeof user;
  if (!GetUserNameA(user, &length)) user[0] = '\0';
  const std::string record = std::string("Visited: ") + user + "@" + ansi(url);
  FILETIME zero{};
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
    const HRESULT hr = store ? store->EnumUrls(&list) : E_NOTIMPL;
    if (hr != E_NOTIMPL) {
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
    if (!DeleteUrlCacheEntryA(record.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
      result = static_cast<Status>(GetLastError());
    }
  }
  return result;
}

}  // namespace pgv::platform::win32
