// A folder tree copied and read back, for backups that precede a deletion.

#include "engine/cleaners/CheckedFolderCopy.h"

#include <vector>

#include "platform/Platform.h"

namespace pgv::engine {
namespace {

namespace pf = pgv::platform;

// Reads the whole file into bytes, sized to the length the file reports, in chunks of at most 1
// MiB. A failed open, size query or read returns false. So does a read of zero bytes before that
// length is reached, so a file that shrinks while it is read never counts as complete.
bool readAll(pf::Files& files, const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::unique_ptr<pf::FileHandle> file;
  if (files.open(path, pf::OpenMode::Read, file) != pf::status::Success) return false;
  std::uint64_t size = 0;
  if (file->size(size) != pf::status::Success) return false;
  bytes.resize(size);
  std::uint64_t done = 0;
  while (done < size) {
    std::uint32_t got = 0;
    // Each chunk fits the 32-bit read count. For a 3.5 MiB file the reads ask for 1 MiB three
    // times, then 0.5 MiB.
    const auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(size - done, 1u << 20));
    if (file->read(bytes.data() + done, want, got) != pf::status::Success || got == 0) return false;
    done += got;
  }
  return true;
}

// Both files are held in memory whole and compared byte for byte. If either cannot be read, they
// count as different.
bool sameBytes(pf::Files& files, const std::string& a, const std::string& b) {
  std::vector<std::uint8_t> first, second;
  return readAll(files, a, first) && readAll(files, b, second) && first == second;
}

bool ensureFolder(pf::Files& files, const std::string& path) {
  const std::uint32_t a = files.attributes(path);
  // An existing target counts only as a real directory. A file or a reparse point there is refused
  // rather than written through. A missing target is created.
  if (a != pf::attr::Invalid) return (a & pf::attr::Directory) && !(a & pf::attr::ReparsePoint);
  return files.createDirectory(path) == pf::status::Success;
}

}  // namespace

bool copyTreeChecked(const std::string& from, const std::string& to, std::string& failure) {
  pf::Files& files = pf::current().files();
  if (!ensureFolder(files, to)) {
    failure = to;
    return false;
  }
  std::vector<pf::FindEntry> entries;
  // FileNotFound is taken as a folder with no entries, so that folder's copy succeeds with nothing
  // in it.
  const pf::Status found = files.find(from + "\\*", entries);
  if (found != pf::status::Success && found != pf::status::FileNotFound) {
    failure = from;
    return false;
  }
  for (const pf::FindEntry& entry : entries) {
    if (entry.name == "." || entry.name == "..") continue;
    const std::string source = from + "\\" + entry.name;
    const std::string target = to + "\\" + entry.name;
    // A link anywhere in the tree stops the whole copy with failure set to it. The caller then
    // never deletes an original whose contents were not all copied.
    if (entry.attributes & pf::attr::ReparsePoint) {
      failure = source;
      return false;
    }
    if (entry.attributes & pf::attr::Directory) {
      // The inner call has already set failure to the first path that failed, and it is passed up
      // unchanged.
      if (!copyTreeChecked(source, target, failure)) return false;
      continue;
    }
    const std::uint32_t existing = files.attributes(target);
    // A read-only file at the target is reset to normal attributes first so that the overwrite can
    // go ahead. If the reset fails, it shows up as a failed copy.
    if (existing != pf::attr::Invalid && (existing & pf::attr::ReadOnly)) {
      (void)files.setAttributes(target, pf::attr::Normal);
    }
    // Each file is read back after it is copied. The first failed copy or byte mismatch reports
    // the source path.
    if (files.copyFile(source, target, false) != pf::status::Success || !sameBytes(files, source, target)) {
      failure = source;
      return false;
    }
  }
  return true;
}

}  // namespace pgv::engine
