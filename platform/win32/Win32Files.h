/*
 * The Win32 implementation of the Files interface: each override carries out a Files operation on
 * the local Windows file system through kernel32. findsConcurrently() reports that find() may run
 * on several threads at once. lastError() needs no system call, because it returns the Status kept
 * in lastError_.
 */
#pragma once
// Win32 backend only: the Files interface over kernel32.

#include "platform/Files.h"

namespace pgv::platform::win32 {

class Win32Files : public Files {
 public:
  Status find(std::string_view pattern, std::vector<FindEntry>& entries) override;
  // FindFirstFileA keeps its state in its handle and its error in the thread's own.
  bool findsConcurrently() const override { return true; }
  std::uint32_t attributes(std::string_view path) override;
  Status setAttributes(std::string_view path, std::uint32_t attributes) override;
  Status createDirectory(std::string_view path) override;
  Status removeDirectory(std::string_view path) override;
  Status deleteFile(std::string_view path) override;
  Status moveFile(std::string_view from, std::string_view to, bool replace) override;
  Status copyFile(std::string_view from, std::string_view to, bool failIfExists) override;
  Status open(std::string_view path, OpenMode mode, std::unique_ptr<FileHandle>& file) override;
  Status fileInfo(std::string_view path, FindEntry& info) override;
  Status flushFiles(std::span<FileHandle* const> files) override;
  std::vector<std::string> logicalDrives() override;
  std::uint32_t driveType(std::string_view root) override;
  Status diskFreeSpace(std::string_view root, DiskSpace& space) override;
  Status lastError() const override { return lastError_; }
  std::string hostPath(std::string_view path) override;

 private:
  // Starts as Success, so lastError() reports Success until a member stores a different Status
  // here.
  Status lastError_ = status::Success;
};

}  // namespace pgv::platform::win32
