#pragma once
// Watches every path the cleaners hand to the file layer. The portable backend refuses
// a path without a drive by itself, while Windows would take "\cache" as the root of the
// current drive and "cache" as a folder of the current one: so the tests look at what
// was asked, not only at what the backend let happen.

#include <string>
#include <vector>

#include "platform/Platform.h"

namespace pgv::test {

class PathWatchFiles : public platform::Files {
 public:
  explicit PathWatchFiles(platform::Files& inner) : inner_(inner) {}

  // Every path given to any call, in order.
  std::vector<std::string> paths;

  platform::Status find(std::string_view pattern, std::vector<platform::FindEntry>& entries) override {
    return inner_.find(seen(pattern), entries);
  }
  std::uint32_t attributes(std::string_view path) override { return inner_.attributes(seen(path)); }
  platform::Status setAttributes(std::string_view path, std::uint32_t attributes) override {
    return inner_.setAttributes(seen(path), attributes);
  }
  platform::Status createDirectory(std::string_view path) override { return inner_.createDirectory(seen(path)); }
  platform::Status removeDirectory(std::string_view path) override { return inner_.removeDirectory(seen(path)); }
  platform::Status deleteFile(std::string_view path) override { return inner_.deleteFile(seen(path)); }
  platform::Status moveFile(std::string_view from, std::string_view to, bool replace) override {
    return inner_.moveFile(seen(from), seen(to), replace);
  }
  platform::Status copyFile(std::string_view from, std::string_view to, bool failIfExists) override {
    return inner_.copyFile(seen(from), seen(to), failIfExists);
  }
  platform::Status open(std::string_view path, platform::OpenMode mode,
                        std::unique_ptr<platform::FileHandle>& file) override {
    return inner_.open(seen(path), mode, file);
  }
  platform::Status fileInfo(std::string_view path, platform::FindEntry& info) override {
    return inner_.fileInfo(seen(path), info);
  }
  platform::Status flushFiles(std::span<platform::FileHandle* const> files) override { return inner_.flushFiles(files); }
  platform::Status flushVolume(std::string_view root) override { return inner_.flushVolume(seen(root)); }
  std::vector<std::string> logicalDrives() override { return inner_.logicalDrives(); }
  std::uint32_t driveType(std::string_view root) override { return inner_.driveType(seen(root)); }
  platform::Status diskFreeSpace(std::string_view root, platform::DiskSpace& space) override {
    return inner_.diskFreeSpace(seen(root), space);
  }
  platform::Status lastError() const override { return inner_.lastError(); }
  std::string hostPath(std::string_view path) override { return inner_.hostPath(seen(path)); }

 private:
  std::string_view seen(std::string_view path) {
    paths.emplace_back(path);
    return path;
  }
  platform::Files& inner_;
};

// The machine's platform with its file layer watched; the process's current platform
// while it lives.
class PathWatchPlatform : public platform::Platform {
 public:
  explicit PathWatchPlatform(platform::Platform& inner) : watch(inner.files()), inner_(inner) {
    platform::setCurrent(this);
  }
  ~PathWatchPlatform() override { platform::setCurrent(&inner_); }
  PathWatchPlatform(const PathWatchPlatform&) = delete;
  PathWatchPlatform& operator=(const PathWatchPlatform&) = delete;

  PathWatchFiles watch;

  platform::Registry& registry() override { return inner_.registry(); }
  platform::Files& files() override { return watch; }
  platform::Profile& profile() override { return inner_.profile(); }
  platform::SettingsStore& settings() override { return inner_.settings(); }
  platform::SystemInfo& system() override { return inner_.system(); }
  platform::Clock& clock() override { return inner_.clock(); }
  platform::Environment& environment() override { return inner_.environment(); }

 private:
  platform::Platform& inner_;
};

}  // namespace pgv::test
