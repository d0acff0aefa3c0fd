// File presence and wiping.

#include "engine/plugins/WholeFile.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace pgv::engine {
namespace {

namespace status = platform::status;
namespace attr = platform::attr;

// 64 KiB is the largest piece handed to one write call and the largest zero buffer wipeAndDelete
// allocates.
constexpr std::uint32_t kChunk = 64 * 1024;

platform::Status writeAll(platform::FileHandle& file, const std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    // For example, 150000 bytes go out as 65536, 65536 and 18928.
    const auto piece = static_cast<std::uint32_t>(std::min<std::size_t>(size - done, kChunk));
    std::uint32_t written = 0;
    if (platform::Status s = file.write(data + done, piece, written); s != status::Success) return s;
    // A write that reports success but zero bytes would otherwise loop forever.
    if (written == 0) return status::WriteFault;
    done += written;
  }
  return status::Success;
}

}  // namespace

bool wholeFileExists(platform::Files& files, const std::string& path) {
  platform::FindEntry info;
  return files.fileInfo(path, info) == status::Success && !(info.attributes & attr::Directory);
}

platform::Status wipeAndDelete(platform::Files& files, const std::string& path) {
  platform::FindEntry info;
  // A path that cannot be looked up counts as already gone.
  if (files.fileInfo(path, info) != status::Success) return status::Success;
  if (info.attributes & attr::Directory) return status::AccessDenied;
  // A reparse point is never opened, so its target is not overwritten; it is only deleted.
  if (!(info.attributes & attr::ReparsePoint)) {
    // The read-only attribute is cleared so the file can be opened for writing and then deleted.
    if (info.attributes & attr::ReadOnly) (void)files.setAttributes(path, attr::Normal);
    std::unique_ptr<platform::FileHandle> file;
    if (files.open(path, platform::OpenMode::OverwriteExisting, file) == status::Success) {
      std::uint64_t size = info.size;
      // The size from the open handle, when it can be read, replaces the one from the lookup.
      [[maybe_unused]] const platform::Status sized = file->size(size);
      const std::vector<std::uint8_t> zeros(std::min<std::uint64_t>(size, kChunk), 0);
      for (std::uint64_t done = 0; done < size;) {
        const auto piece = static_cast<std::uint32_t>(std::min<std::uint64_t>(size - done, kChunk));
        // A failed write stops the zeroing but not the deletion below.
        if (writeAll(*file, zeros.data(), piece) != status::Success) break;
        done += piece;
      }
      [[maybe_unused]] const platform::Status flushed = file->flush();
    }
  }
  // The result is that of the deletion alone; failures to open, zero or flush are not reported.
  return files.deleteFile(path);
}

}  // namespace pgv::engine
