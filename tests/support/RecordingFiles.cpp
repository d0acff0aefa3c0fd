/*
 * Implements the recording part of RecordingFiles. open wraps every handle from the inner Files in
 * a RecordingHandle that logs writes and flushes under the path it was opened with, and deletes
 * and removed folders are logged only when they succeed. Flushes of one handle, of several, or of
 * a volume are logged before the inner call; flushHook may then turn a success into a failure.
 * Free space can be faked per root, and flushFiles requires handles that this open returned.
 */
#include "tests/support/RecordingFiles.h"

#include <gtest/gtest.h>

#include <cctype>

namespace pgv::test {
namespace {

// Forwards to the real handle and records writes and flushes under the file's path.
class RecordingHandle : public platform::FileHandle {
 public:
  RecordingHandle(std::unique_ptr<platform::FileHandle> inner, std::string path, RecordingFiles& owner)
      : inner_(std::move(inner)), path_(std::move(path)), owner_(owner) {}

  platform::Status write(const void* data, std::uint32_t size, std::uint32_t& written) override {
    const platform::Status status = inner_->write(data, size, written);
    // Logs the count actually written, not the size asked for, and logs it even when the write
    // failed.
    owner_.calls.push_back("write " + path_ + " " + std::to_string(written));
    return status;
  }
  platform::Status read(void* data, std::uint32_t size, std::uint32_t& read) override {
    return inner_->read(data, size, read);
  }
  platform::Status seek(std::uint64_t offset) override { return inner_->seek(offset); }
  platform::Status size(std::uint64_t& size) override { return inner_->size(size); }
  platform::Status flush() override {
    // Logged before the inner flush, so it appears even if the flush fails; the hook is asked only
    // after an inner success.
    owner_.calls.push_back("flush " + path_);
    const platform::Status status = inner_->flush();
    return status == platform::status::Success ? injectedFailure() : status;
  }
  // What the flush hook says about this file.
  platform::Status injectedFailure() const {
    return owner_.flushHook ? owner_.flushHook(path_) : platform::status::Success;
  }
  void startFlush() override { inner_->startFlush(); }
  void preferUncachedWrites() override { inner_->preferUncachedWrites(); }

  platform::FileHandle& inner() { return *inner_; }
  const std::string& path() const { return path_; }

 private:
  std::unique_ptr<platform::FileHandle> inner_;
  std::string path_;
  RecordingFiles& owner_;
};

}  // namespace

std::vector<std::string> RecordingFiles::callsStartingWith(const std::string& prefix) const {
  std::vector<std::string> result;
  for (const std::string& call : calls) {
    // rfind at position 0 is a starts-with test, so an empty prefix matches every call.
    if (call.rfind(prefix, 0) == 0) result.push_back(call);
  }
  return result;
}

platform::Status RecordingFiles::removeDirectory(std::string_view path) {
  const platform::Status status = inner().removeDirectory(path);
  if (status == platform::status::Success) calls.push_back("rmdir " + std::string(path));
  return status;
}

platform::Status RecordingFiles::deleteFile(std::string_view path) {
  const platform::Status status = inner().deleteFile(path);
  if (status == platform::status::Success) calls.push_back("delete " + std::string(path));
  return status;
}

platform::Status RecordingFiles::open(std::string_view path, platform::OpenMode mode,
                                      std::unique_ptr<platform::FileHandle>& file) {
  if (openHook) {
    // A failing hook returns before the inner open, so nothing is opened or recorded and file
    // stays as it was.
    if (const platform::Status injected = openHook(path, mode); injected != platform::status::Success) {
      return injected;
    }
  }
  std::unique_ptr<platform::FileHandle> opened;
  const platform::Status status = inner().open(path, mode, opened);
  if (status != platform::status::Success) return status;
  // The path is kept as the caller wrote it, so the log uses the test's own Windows paths.
  file = std::make_unique<RecordingHandle>(std::move(opened), std::string(path), *this);
  return status;
}

platform::Status RecordingFiles::flushFiles(std::span<platform::FileHandle* const> files) {
  std::vector<platform::FileHandle*> handles;
  platform::Status injected = platform::status::Success;
  for (platform::FileHandle* file : files) {
    // Valid only for handles from this open; any other FileHandle would be misread here.
    auto* recording = static_cast<RecordingHandle*>(file);
    calls.push_back("flush " + recording->path());
    // The inner Files gets its own handles, not the wrappers.
    handles.push_back(&recording->inner());
    // Every file is asked, and the last failing status wins; if the hook fails the first and third
    // of three files, the third one's status is returned.
    if (const platform::Status s = recording->injectedFailure(); s != platform::status::Success) injected = s;
  }
  const platform::Status status = inner().flushFiles(handles);
  // A real flush failure takes precedence over an injected one.
  return status == platform::status::Success ? injected : status;
}

platform::Status RecordingFiles::flushVolume(std::string_view root) {
  calls.push_back("flush " + std::string(root));
  const platform::Status status = inner().flushVolume(root);
  // The hook receives the root, such as "D:\", in place of a file path.
  if (status != platform::status::Success || !flushHook) return status;
  return flushHook(root);
}

platform::Status RecordingFiles::diskFreeSpace(std::string_view root, platform::DiskSpace& space) {
  const platform::Status status = inner().diskFreeSpace(root, space);
  if (status != platform::status::Success) return status;
  std::string key(root);
  // Upper-casing makes "d:\" find the entry "D:\", so fakeFreeSpace keys must be written in upper
  // case.
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (const auto fake = fakeFreeSpace.find(key); fake != fakeFreeSpace.end()) {
    // Only free and availableToCaller are replaced; other fields keep the inner figures.
    space.free = space.availableToCaller = fake->second;
  } else if (!realFreeSpace) {
    // The status stays Success but the drive reports zero free space, and the test is marked
    // failed.
    ADD_FAILURE() << "the test would wipe the real free space of " << root;
    space.free = space.availableToCaller = 0;
  }
  return status;
}

}  // namespace pgv::test
