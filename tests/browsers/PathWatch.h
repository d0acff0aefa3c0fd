#pragma once
// Watches every path the cleaners hand to the file layer. The portable backend refuses
// a path without a drive by itself, while Windows would take "\cache" as the root of the
// current drive and "cache" as a folder of the current one: so the tests look at what
// was asked, not only at what the backend let happen.

#include <string>
#include <vector>

#include "tests/support/ForwardingPlatform.h"

namespace pgv::test {

class PathWatchFiles : public ForwardingFiles {
 public:
  using ForwardingFiles::ForwardingFiles;

  // Every path given to a call that names one, in order.
  std::vector<std::string> paths;

  platform::Status find(std::string_view pattern, std::vector<platform::FindEntry>& entries) override {
    return ForwardingFiles::find(seen(pattern), entries);
  }
  std::uint32_t attributes(std::string_view path) override { return ForwardingFiles::attributes(seen(path)); }
  platform::Status setAttributes(std::string_view path, std::uint32_t attributes) override {
    return ForwardingFiles::setAttributes(seen(path), attributes);
  }
  platform::Status createDirectory(std::string_view path) override {
    return ForwardingFiles::createDirectory(seen(path));
  }
  platform::Status removeDirectory(std::string_view path) override {
    return ForwardingFiles::removeDirectory(seen(path));
  }
  platform::Status deleteFile(std::string_view path) override { return ForwardingFiles::deleteFile(seen(path)); }
  platform::Status moveFile(std::string_view from, std::string_view to, bool replace) override {
    return ForwardingFiles::moveFile(seen(from), seen(to), replace);
  }
  platform::Status copyFile(std::string_view from, std::string_view to, bool failIfExists) override {
    return ForwardingFiles::copyFile(seen(from), seen(to), failIfExists);
  }
  platform::Status open(std::string_view path, platform::OpenMode mode,
                        std::unique_ptr<platform::FileHandle>& file) override {
    return ForwardingFiles::open(seen(path), mode, file);
  }
  platform::Status fileInfo(std::string_view path, platform::FindEntry& info) override {
    return ForwardingFiles::fileInfo(seen(path), info);
  }

 private:
  std::string_view seen(std::string_view path) {
    paths.emplace_back(path);
    return path;
  }
};

// The machine's platform with its file layer watched; the process's current platform
// while it lives.
class PathWatchPlatform : public ForwardingPlatform {
 public:
  explicit PathWatchPlatform(platform::Platform& inner) : ForwardingPlatform(inner), watch(inner.files()) {}

  PathWatchFiles watch;

  platform::Files& files() override { return watch; }
};

}  // namespace pgv::test
