#pragma once
// Forwarding bases for test decorators of the platform: every call goes to the inner
// object, so a decorator overrides only what it changes (records, fails, fakes) and stays
// correct when the interface grows. RecordingFiles (RecordingFiles.h) is one.
//
//   class FailingDelete : public test::ForwardingFiles {
//     using ForwardingFiles::ForwardingFiles;
//     platform::Status deleteFile(std::string_view) override { return platform::status::AccessDenied; }
//   };

#include "platform/Platform.h"

namespace pgv::test {

class ForwardingFiles : public platform::Files {
 public:
  explicit ForwardingFiles(platform::Files& inner) : inner_(inner) {}

  platform::Status find(std::string_view pattern, std::vector<platform::FindEntry>& entries) override {
    return inner_.find(pattern, entries);
  }
  platform::Status findNames(std::string_view pattern, std::vector<platform::FindEntry>& entries) override {
    return inner_.findNames(pattern, entries);
  }
  std::uint32_t attributes(std::string_view path) override { return inner_.attributes(path); }
  platform::Status setAttributes(std::string_view path, std::uint32_t attributes) override {
    return inner_.setAttributes(path, attributes);
  }
  platform::Status createDirectory(std::string_view path) override { return inner_.createDirectory(path); }
  platform::Status removeDirectory(std::string_view path) override { return inner_.removeDirectory(path); }
  platform::Status deleteFile(std::string_view path) override { return inner_.deleteFile(path); }
  platform::Status moveFile(std::string_view from, std::string_view to, bool replace) override {
    return inner_.moveFile(from, to, replace);
  }
  platform::Status copyFile(std::string_view from, std::string_view to, bool failIfExists) override {
    return inner_.copyFile(from, to, failIfExists);
  }
  platform::Status open(std::string_view path, platform::OpenMode mode,
                        std::unique_ptr<platform::FileHandle>& file) override {
    return inner_.open(path, mode, file);
  }
  platform::Status fileInfo(std::string_view path, platform::FindEntry& info) override {
    return inner_.fileInfo(path, info);
  }
  platform::Status flushFiles(std::span<platform::FileHandle* const> files) override {
    return inner_.flushFiles(files);
  }
  platform::Status flushVolume(std::string_view root) override { return inner_.flushVolume(root); }
  std::vector<std::string> logicalDrives() override { return inner_.logicalDrives(); }
  std::uint32_t driveType(std::string_view root) override { return inner_.driveType(root); }
  platform::Status diskFreeSpace(std::string_view root, platform::DiskSpace& space) override {
    return inner_.diskFreeSpace(root, space);
  }
  platform::Status lastError() const override { return inner_.lastError(); }
  std::string hostPath(std::string_view path) override { return inner_.hostPath(path); }

 protected:
  platform::Files& inner() { return inner_; }

 private:
  platform::Files& inner_;
};

// Every service of the inner platform, and its shell as it was when the decorator was
// made. It becomes the process's current platform while it lives and hands that back to
// the inner platform afterwards.
class ForwardingPlatform : public platform::Platform {
 public:
  explicit ForwardingPlatform(platform::Platform& inner) : inner_(inner) {
    setShell(inner.shell());
    platform::setCurrent(this);
  }
  ~ForwardingPlatform() override { platform::setCurrent(&inner_); }
  ForwardingPlatform(const ForwardingPlatform&) = delete;
  ForwardingPlatform& operator=(const ForwardingPlatform&) = delete;

  platform::Registry& registry() override { return inner_.registry(); }
  platform::Files& files() override { return inner_.files(); }
  platform::Profile& profile() override { return inner_.profile(); }
  platform::SettingsStore& settings() override { return inner_.settings(); }
  platform::SystemInfo& system() override { return inner_.system(); }
  platform::Clock& clock() override { return inner_.clock(); }
  platform::Environment& environment() override { return inner_.environment(); }
  platform::TypeLibReader& typeLibReader() override { return inner_.typeLibReader(); }

 protected:
  platform::Platform& inner() { return inner_; }

 private:
  platform::Platform& inner_;
};

}  // namespace pgv::test
