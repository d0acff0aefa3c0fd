// File helpers over the Files interface.

#include "engine/services/FileHelpers.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/services/WindowsPath.h"

namespace pgv::engine {
namespace {

namespace st = platform::status;

// The Invalid check comes first, so a failed attribute reading is never taken for a link, whatever
// bits the Invalid value carries.
bool isLink(std::uint32_t attributes) {
  return attributes != platform::attr::Invalid && (attributes & platform::attr::ReparsePoint) != 0;
}

// Like isLink, a failed reading counts as no folder. writeFileAtomically relies on this: a path
// that does not exist yet is not refused as a folder.
bool isFolder(std::uint32_t attributes) {
  return attributes != platform::attr::Invalid && (attributes & platform::attr::Directory) != 0;
}

// The entries of a folder without "." and "..".
platform::Status listFolder(platform::Files& files, const std::string& folder,
                            std::vector<platform::FindEntry>& entries) {
  // Cleared first, so a failing find never leaves the caller with entries from an earlier call.
  entries.clear();
  const platform::Status status = files.find(withTrailingSeparator(folder) + "*", entries);
  // A pattern that matches nothing comes back as FileNotFound and is taken as an empty folder,
  // with the entries left empty.
  if (status == st::FileNotFound) return st::Success;  // an empty folder
  // Dropping "." and ".." keeps the recursions in deleteKnown and copyInto from entering the same
  // folder again or climbing to its parent.
  std::erase_if(entries, [](const platform::FindEntry& e) { return e.name == "." || e.name == ".."; });
  return status;
}

// Only the first failure is kept. For example, Success then AccessDenied then SharingViolation
// leaves AccessDenied.
void keepFirst(platform::Status& first, platform::Status next) {
  if (first == st::Success) first = next;
}

// Deletes what lies at path, whose attributes are known.
platform::Status deleteKnown(platform::Files& files, const std::string& path, std::uint32_t attributes) {
  // A failure to clear read-only is ignored here, because the delete that follows reports its own
  // failure.
  if (attributes & platform::attr::ReadOnly) {
    [[maybe_unused]] const platform::Status ignored =
        files.setAttributes(path, attributes & ~platform::attr::ReadOnly & ~platform::attr::Directory);
  }
  // The folder test comes before the link test. A link to a file goes through deleteFile; a link
  // to a folder has both bits and is removed by removeDirectory without being listed.
  if (!isFolder(attributes)) return files.deleteFile(path);
  if (isLink(attributes)) return files.removeDirectory(path);  // the link itself, never entered
  // Children go first, then the folder. A child that fails leaves the folder non-empty, so
  // removeDirectory fails as well, but the child's earlier failure is the one returned.
  platform::Status first = st::Success;
  std::vector<platform::FindEntry> entries;
  keepFirst(first, listFolder(files, path, entries));
  for (const platform::FindEntry& entry : entries) {
    keepFirst(first, deleteKnown(files, withTrailingSeparator(path) + entry.name, entry.attributes));
  }
  keepFirst(first, files.removeDirectory(path));
  return first;
}

// The target folder is created before anything is copied into it. Unlike deleteKnown, the first
// failing item ends the whole copy.
platform::Status copyInto(platform::Files& files, const std::string& from, const std::string& to) {
  if (const platform::Status s = createFolderTree(files, to); s != st::Success) return s;
  std::vector<platform::FindEntry> entries;
  if (const platform::Status s = listFolder(files, from, entries); s != st::Success) return s;
  for (const platform::FindEntry& entry : entries) {
    if (isLink(entry.attributes)) continue;
    const std::string source = withTrailingSeparator(from) + entry.name;
    const std::string target = withTrailingSeparator(to) + entry.name;
    const platform::Status s =
        isFolder(entry.attributes) ? copyInto(files, source, target) : files.copyFile(source, target, false);
    if (s != st::Success) return s;
  }
  return st::Success;
}

// True when inner is outer or lies below it (compared without letter case).
bool isInside(std::string_view inner, std::string_view outer) {
  // Both paths get a trailing separator so that "C:\Data2" does not count as inside "C:\Data":
  // "C:\DATA2\" and "C:\DATA\" differ at index 7.
  const std::string a = withTrailingSeparator(inner);
  const std::string b = withTrailingSeparator(outer);
  if (a.size() < b.size()) return false;
  for (std::size_t i = 0; i < b.size(); ++i) {
    // Slashes count as backslashes, and only ASCII letters are folded to upper case.
    char x = a[i] == '/' ? '\\' : a[i];
    char y = b[i] == '/' ? '\\' : b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

platform::Status createFolderTree(platform::Files& files, std::string_view path) {
  const std::string folder = withoutTrailingSeparators(path);
  const std::uint32_t attributes = files.attributes(folder);
  if (attributes != platform::attr::Invalid) {
    if (isLink(attributes)) return st::AccessDenied;
    return isFolder(attributes) ? st::Success : st::AlreadyExists;
  }
  // At a drive root the recursion stops with the error left by the attributes reading above.
  if (isDriveRoot(folder)) return files.lastError();  // a drive that does not exist
  // Missing parents are created first, from the top down, through the recursion.
  if (const std::string parent = parentFolder(folder); !parent.empty()) {
    if (const platform::Status s = createFolderTree(files, parent); s != st::Success) return s;
  }
  const platform::Status status = files.createDirectory(folder);
  // AlreadyExists here means the folder appeared between the check and the create, so the goal is
  // met.
  return status == st::AlreadyExists ? st::Success : status;
}

platform::Status readWholeFile(platform::Files& files, std::string_view path, std::string& bytes) {
  bytes.clear();
  const std::uint32_t attributes = files.attributes(path);
  // The error comes from the failed attributes reading, so a missing file gives FileNotFound or
  // PathNotFound.
  if (attributes == platform::attr::Invalid) return files.lastError();
  if (isLink(attributes) || isFolder(attributes)) return st::AccessDenied;
  std::unique_ptr<platform::FileHandle> file;
  if (const platform::Status s = files.open(path, platform::OpenMode::Read, file); s != st::Success) return s;
  std::string content;
  // Reads go in 64 KiB chunks until a read returns 0 bytes. Because the content is moved into
  // bytes only at the end, any failure leaves bytes empty.
  char buffer[64 * 1024];
  for (;;) {
    std::uint32_t read = 0;
    if (const platform::Status s = file->read(buffer, sizeof buffer, read); s != st::Success) return s;
    if (read == 0) break;
    content.append(buffer, read);
  }
  bytes = std::move(content);
  return st::Success;
}

platform::Status writeFileAtomically(platform::Files& files, std::string_view path, std::string_view bytes,
                                     bool flush) {
  if (isDriveRoot(path) || isFolder(files.attributes(path))) return st::AccessDenied;
  const std::string partial = std::string(path) + ".part";
  std::unique_ptr<platform::FileHandle> file;
  platform::Status status = files.open(partial, platform::OpenMode::CreateAlways, file);
  if (status != st::Success) return status;
  std::size_t done = 0;
  while (status == st::Success && done < bytes.size()) {
    // Chunks are capped at 1 GiB so that each count fits in uint32. A 3 GiB write, for example,
    // takes three chunks.
    const auto chunk = static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    std::uint32_t written = 0;
    status = file->write(bytes.data() + done, chunk, written);
    // A write that succeeds with 0 bytes written is turned into DiskFull; otherwise the loop would
    // never end.
    if (status == st::Success && written == 0) status = st::DiskFull;
    done += written;
  }
  if (status == st::Success && flush) status = file->flush();
  // The handle is closed before the rename, because an open ".part" file could not be moved.
  file.reset();
  if (status == st::Success) status = files.moveFile(partial, path, true);
  if (status != st::Success) {
    // The ".part" file is removed on any failure, including a failed rename.
    [[maybe_unused]] const platform::Status ignored = files.deleteFile(partial);
  }
  return status;
}

platform::Status copyFolderTree(platform::Files& files, std::string_view from, std::string_view to) {
  if (isDriveRoot(from)) return st::AccessDenied;
  const std::uint32_t attributes = files.attributes(from);
  if (attributes == platform::attr::Invalid) return files.lastError();
  if (isLink(attributes)) return st::AccessDenied;
  if (!isFolder(attributes)) return st::Directory;
  // isInside also matches when to equals from, which blocks a copy that would keep copying into
  // itself.
  if (isInside(to, from)) return st::InvalidParameter;
  return copyInto(files, withoutTrailingSeparators(from), withoutTrailingSeparators(to));
}

platform::Status deleteTree(platform::Files& files, std::string_view path) {
  if (isDriveRoot(path)) return st::AccessDenied;
  const std::string target = withoutTrailingSeparators(path);
  const std::uint32_t attributes = files.attributes(target);
  if (attributes == platform::attr::Invalid) {
    const platform::Status why = files.lastError();
    // Only "not there" failures count as Success; any other failure to read the attributes is
    // returned.
    return why == st::FileNotFound || why == st::PathNotFound ? st::Success : why;
  }
  return deleteKnown(files, target, attributes);
}

}  // namespace pgv::engine
