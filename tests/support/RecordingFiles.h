#pragma once
// A Files decorator for tests: forwards to the machine's real Files, records the
// calls that change the disk in order ("write C:\a.txt 210", "flush C:\a.txt", "delete
// C:\a.txt", "rmdir C:\d"), and can fake the free space of a drive or fail an open.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/support/ForwardingPlatform.h"

namespace pgv::test {

class RecordingFiles : public ForwardingFiles {
 public:
  explicit RecordingFiles(platform::Files& inner) : ForwardingFiles(inner) {}

  std::vector<std::string> calls;
  // Free space reported for a root ("D:\", any letter case), instead of the real figure.
  std::map<std::string, std::uint64_t> fakeFreeSpace;
  // Whether a drive without fake free space reports its real figure. Off, so that a test
  // can never start filling the disk the machine folder lies on; such a drive then
  // reports no free space at all and the test fails.
  bool realFreeSpace = false;
  // Consulted before every open; a status other than Success fails the open with it.
  std::function<platform::Status(std::string_view path, platform::OpenMode mode)> openHook;
  // Consulted for every file a flush covers; a status other than Success fails the flush
  // (of the whole call, for flushFiles) as a disk that lost the data would.
  std::function<platform::Status(std::string_view path)> flushHook;

  // The recorded calls that start with prefix.
  std::vector<std::string> callsStartingWith(const std::string& prefix) const;

  platform::Status removeDirectory(std::string_view path) override;
  platform::Status deleteFile(std::string_view path) override;
  platform::Status open(std::string_view path, platform::OpenMode mode,
                        std::unique_ptr<platform::FileHandle>& file) override;
  platform::Status flushFiles(std::span<platform::FileHandle* const> files) override;
  platform::Status flushVolume(std::string_view root) override;
  platform::Status diskFreeSpace(std::string_view root, platform::DiskSpace& space) override;
};

// The machine's platform with its Files replaced by a RecordingFiles; it becomes the
// process's current platform while it lives.
class RecordingPlatform : public ForwardingPlatform {
 public:
  explicit RecordingPlatform(platform::Platform& inner) : ForwardingPlatform(inner), recorder(inner.files()) {}

  RecordingFiles recorder;

  platform::Files& files() override { return recorder; }
};

}  // namespace pgv::test
