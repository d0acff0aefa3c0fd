// The URL cache containers of a machine folder.

#include "platform/portable/CacheContainers.h"

#include <chrono>

#include "platform/portable/PortableSystemInfo.h"

namespace pgv::platform::portable {
namespace {

constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// The largest index the format allows: the header and 126336 blocks.
constexpr std::uint64_t kLargestIndex = 0x4000 + std::uint64_t(0x3DB0) * 8 * 128;

struct Place {
  const char* shellFolder;
  const char* suffix;
};
// Indexed by Kind, so the entries must stay in the enum's order: Content, History, Cookies. The
// Cookies entry has no suffix, so that container uses the named folder itself.
constexpr Place kPlaces[] = {{"Cache", "\\Content.IE5"}, {"History", "\\History.IE5"}, {"Cookies", ""}};

// Only A to Z are folded, so "visited:" and "VISITED:" both match "Visited:", while bytes above
// 0x7F must match exactly. A prefix longer than the text never matches.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char a = text[i], b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// One name inside a folder, nothing that could climb out of it.
bool safeComponent(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

std::string randomFolderName(unsigned salt) {
  auto n = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
           (std::uint64_t(salt) << 56);
  std::string name;
  for (int k = 0; k < 8; ++k) {
    const int r = static_cast<int>(n % 36);
    n /= 37;
    name += static_cast<char>(r < 10 ? '0' + r : 'A' + r - 10);
  }
  return name;
}

}  // namespace

// Only the prefix decides: "visited:x" goes to History, "COOKIE:x" to Cookies, and anything else,
// an empty URL included, to Content.
CacheContainers::Kind CacheContainers::kindOf(std::string_view url) {
  if (startsWithNoCase(url, "Visited:")) return History;
  if (startsWithNoCase(url, "Cookie:")) return Cookies;
  return Content;
}

std::string CacheContainers::folder(Kind kind) {
  // Trailing backslashes are dropped before the suffix is added, so "C:\Cache\" and "C:\Cache"
  // both give "C:\Cache\Content.IE5" for Content.
  std::string base = readRegistryText(registry_, HKEY_CURRENT_USER, kShellFolders, kPlaces[kind].shellFolder);
  while (!base.empty() && base.back() == '\\') base.pop_back();
  // A missing value never makes a suffix alone a path.
  if (base.size() < 2 || base[1] != ':') return {};
  return base + kPlaces[kind].suffix;
}

// True only for an existing directory that is not a reparse point, so a junction or link standing
// in for a folder is refused.
bool CacheContainers::isPlainFolder(const std::string& path) {
  const std::uint32_t a = files_.attributes(path);
  return a != attr::Invalid && (a & attr::Directory) && !(a & attr::ReparsePoint);
}

// Reads the whole file in pieces of at most 1 MiB. A file above kLargestIndex is refused before
// any buffer is sized, and only that case sets problem_; open and read failures pass their Status
// through.
Status CacheContainers::read(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::unique_ptr<FileHandle> file;
  if (Status s = files_.open(path, OpenMode::Read, file); s != status::Success) return s;
  std::uint64_t size = 0;
  if (Status s = file->size(size); s != status::Success) return s;
  if (size > kLargestIndex) {
    problem_ = path + " cannot be used: it is larger than any cache index";
    return status::InvalidData;
  }
  bytes.resize(size);
  std::uint64_t done = 0;
  while (done < size) {
    std::uint32_t got = 0;
    const auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(size - done, 1u << 20));
    if (Status s = file->read(bytes.data() + done, want, got); s != status::Success) return s;
    // A read that returns nothing ends the loop, and the buffer is shrunk to what arrived, so a
    // file that shrank while being read yields fewer bytes, not zero padding.
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return status::Success;
}

Status CacheContainers::open(Kind kind, UrlCacheIndex*& index) {
  problem_.clear();
  // The pointer handed out points into this slot and stays valid only until a later open, create
  // or flush resets the slot of this kind.
  Loaded& loaded = containers_[kind];
  const std::string dir = folder(kind);
  if (dir.empty()) return status::FileNotFound;
  const std::string path = dir + "\\index.dat";
  // Changes of our own waiting to be written: the copy in memory is the newer one (no
  // one else writes the file while the machine is ours). Otherwise the file is read
  // anew, since another program may have changed it within the same second.
  if (loaded.index && loaded.path == path && loaded.changed) {
    index = &*loaded.index;
    return status::Success;
  }
  FindEntry stamp;
  if (Status s = files_.fileInfo(path, stamp); s != status::Success) {
    loaded = Loaded{};
    return status::FileNotFound;
  }
  // Cleared before the checks, so a failed read or parse leaves no earlier index to be taken for
  // this file.
  loaded = Loaded{};
  if ((stamp.attributes & attr::ReparsePoint) || (stamp.attributes & attr::Directory) || !isPlainFolder(dir)) {
    problem_ = path + " cannot be used: it is a link or not a file";
    return status::InvalidData;
  }
  std::vector<std::uint8_t> bytes;
  if (Status s = read(path, bytes); s != status::Success) return s;
  std::string why;
  auto parsed = UrlCacheIndex::parse(std::move(bytes), why);
  if (!parsed) {
    problem_ = path + " cannot be used: " + why;
    return status::InvalidData;
  }
  loaded.index = std::move(parsed);
  loaded.path = path;
  index = &*loaded.index;
  return status::Success;
}

Status CacheContainers::create(Kind kind, UrlCacheIndex*& index) {
  const std::string dir = folder(kind);
  if (dir.empty()) return status::PathNotFound;
  // The folder tree, one level at a time below the drive.
  for (std::size_t at = dir.find('\\', 3); ; at = dir.find('\\', at + 1)) {
    const std::string part = at == std::string::npos ? dir : dir.substr(0, at);
    if (files_.attributes(part) == attr::Invalid) {
      if (Status s = files_.createDirectory(part); s != status::Success && s != status::AlreadyExists) return s;
    }
    if (at == std::string::npos) break;
  }
  UrlCacheIndex::Format format = UrlCacheIndex::Format::Windows;
  // The first other container that opens sets the format; opening it rereads that container from
  // disk unless it has unwritten changes.
  for (Kind other : {Content, History, Cookies}) {
    UrlCacheIndex* existing = nullptr;
    if (other != kind && open(other, existing) == status::Success) {
      format = existing->format();
      break;
    }
  }
  std::vector<std::string> subfolders;
  if (kind == Content) {
    for (unsigned i = 0; i < 4; ++i) {
      std::string name = randomFolderName(i);
      const std::string path = dir + "\\" + name;
      // A name that cannot be created is dropped, so the index may list fewer than four
      // subfolders; History and Cookies get none.
      if (files_.createDirectory(path) == status::Success) subfolders.push_back(name);
    }
  }
  Loaded& loaded = containers_[kind];
  loaded = Loaded{};
  loaded.index = UrlCacheIndex::create(format, subfolders);
  loaded.path = dir + "\\index.dat";
  // Marked changed so that open hands back this index from memory instead of looking for a file,
  // and flush writes it out.
  loaded.changed = true;
  index = &*loaded.index;
  return status::Success;
}

Status CacheContainers::write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // The bytes go to "<path>.new" and replace path only after all are written and flushed; a
  // failure part way deletes the temporary file and leaves the old index untouched.
  const std::string temporary = path + ".new";
  {
    std::unique_ptr<FileHandle> file;
    if (Status s = files_.open(temporary, OpenMode::CreateAlways, file); s != status::Success) return s;
    std::size_t done = 0;
    while (done < bytes.size()) {
      std::uint32_t written = 0;
      const auto want = static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
      if (Status s = file->write(bytes.data() + done, want, written); s != status::Success) {
        file.reset();
        (void)files_.deleteFile(temporary);
        return s;
      }
      done += written;
    }
    if (Status s = file->flush(); s != status::Success) {
      file.reset();
      (void)files_.deleteFile(temporary);
      return s;
    }
  }
  // The inner block has already released the handle, so the file is not held open while it is
  // moved over path.
  if (Status s = files_.moveFile(temporary, path, true); s != status::Success) {
    (void)files_.deleteFile(temporary);
    return s;
  }
  return status::Success;
}

Status CacheContainers::flush() {
  Status result = status::Success;
  for (Loaded& loaded : containers_) {
    // A failure does not stop the loop: each changed index is tried and the last failure is
    // returned. A failed slot keeps its changes for a later flush; a written one is emptied so the
    // next open reads the file again.
    if (!loaded.index || !loaded.changed) continue;
    if (Status s = write(loaded.path, loaded.index->bytes()); s != status::Success) {
      result = s;
      continue;
    }
    loaded = Loaded{};
  }
  return result;
}

std::string CacheContainers::localPath(Kind kind, const UrlCacheIndex& index, const UrlCacheRecord& record) {
  // Example: localName "a.htm" with directory 2 and subfolders {"X1","X2","X3"} gives
  // "<folder>\X3\a.htm"; kNoSubfolder puts the file directly in the folder. A separator, colon,
  // "." or "..", or an index past the list gives "".
  if (record.localName.empty() || !safeComponent(record.localName)) return {};
  const std::string dir = folder(kind);
  if (dir.empty()) return {};
  if (record.directory == UrlCacheRecord::kNoSubfolder) return dir + "\\" + record.localName;
  const auto subfolders = index.subfolders();
  if (record.directory >= subfolders.size() || !safeComponent(subfolders[record.directory])) return {};
  return dir + "\\" + subfolders[record.directory] + "\\" + record.localName;
}

Status CacheContainers::deleteCachedFile(Kind kind, const UrlCacheIndex& index, const UrlCacheRecord& record) {
  const std::string path = localPath(kind, index, record);
  if (path.empty()) return status::Success;
  // Every folder between the container's and the file must be a real folder.
  const std::string dir = folder(kind);
  // A container folder or subfolder that is missing or a reparse point makes the call return
  // Success without touching anything below it.
  if (!isPlainFolder(dir)) return status::Success;
  if (record.directory != UrlCacheRecord::kNoSubfolder &&
      !isPlainFolder(dir + "\\" + index.subfolders()[record.directory])) {
    return status::Success;
  }
  const std::uint32_t a = files_.attributes(path);
  // An absent path already counts as deleted, and a plain directory is never deleted here.
  if (a == attr::Invalid || ((a & attr::Directory) && !(a & attr::ReparsePoint))) return status::Success;
  Status s = files_.deleteFile(path);
  // Only a read-only file that refused deletion is set to Normal, and the delete is tried once
  // more.
  if (s == status::AccessDenied && (a & attr::ReadOnly)) {
    if (files_.setAttributes(path, attr::Normal) == status::Success) s = files_.deleteFile(path);
  }
  if (s == status::FileNotFound || s == status::PathNotFound) return status::Success;
  return s;
}

}  // namespace pgv::platform::portable
