// Win32 backend only: one running instance per user session, held by a named mutex. The
// running instance's address is kept in the user's temporary folder while it runs.

#include "platform/InstanceLock.h"

#include "platform/win32/Win32Text.h"

namespace pgv::platform {
namespace {

// GetTempPathA returns 0 on failure and the needed size when the buffer is too small; both cases
// give "". The folder ends with a separator, so the name is appended directly.
std::string addressFile() {
  char folder[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathA(sizeof folder, folder);
  if (length == 0 || length > MAX_PATH) return {};
  return std::string(folder, length) + "Purgavia.address";
}

class MutexLock : public InstanceLock {
 public:
  // A file left behind by an earlier instance that ended without cleanup is removed, so no stale
  // address is offered before publishAddress runs.
  explicit MutexLock(HANDLE mutex) : mutex_(mutex), addressFile_(addressFile()) {
    if (!addressFile_.empty()) ::DeleteFileA(addressFile_.c_str());
  }
  ~MutexLock() override {
    // The file is deleted only if this instance wrote it.
    if (published_) ::DeleteFileA(addressFile_.c_str());
    ::CloseHandle(mutex_);
  }

  bool publishAddress(const std::string& address) override {
    if (addressFile_.empty()) return false;
    // No sharing, so no one reads a half-written address; CREATE_ALWAYS truncates earlier content.
    HANDLE file = ::CreateFileA(addressFile_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, address.data(), static_cast<DWORD>(address.size()), &written, nullptr);
    ::CloseHandle(file);
    // The address counts as published only when every byte was written.
    published_ = ok && written == address.size();
    return published_;
  }

 private:
  HANDLE mutex_;
  std::string addressFile_;
  bool published_ = false;
};

}  // namespace

std::unique_ptr<InstanceLock> acquireInstanceLock(const std::string&) {
  // The "Local\" prefix limits the mutex to the current session. The string argument plays no part
  // here.
  HANDLE mutex = ::CreateMutexA(nullptr, FALSE, "Local\\Purgavia.Instance");
  if (!mutex) return nullptr;
  // The name already existing means another instance holds the lock; this process's handle to it
  // is closed and no lock is returned.
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(mutex);
    return nullptr;
  }
  return std::make_unique<MutexLock>(mutex);
}

std::optional<std::string> runningInstanceAddress(const std::string&) {
  const std::string path = addressFile();
  if (path.empty()) return std::nullopt;
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  char buffer[512];
  DWORD size = 0;
  // Only one read of at most 512 bytes is made, so a longer address is cut at 512 bytes.
  const BOOL ok = ::ReadFile(file, buffer, sizeof buffer, &size, nullptr);
  ::CloseHandle(file);
  // An empty file counts as no address.
  if (!ok || size == 0) return std::nullopt;
  return std::string(buffer, size);
}

}  // namespace pgv::platform
