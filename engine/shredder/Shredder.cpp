// Shredder: files, folder trees and free space.

#include "engine/shredder/Shredder.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <vector>

#include "engine/api/EngineError.h"
#include "engine/services/DriveGuard.h"
#include "engine/services/Logger.h"
#include "engine/services/ModuleHelpers.h"
#include "engine/shredder/FileFilter.h"
#include "engine/shredder/FreeSpaceWipe.h"
#include "engine/shredder/OverwritePattern.h"
#include "engine/shredder/ShredBatch.h"
#include "platform/Codepage.h"
#include "platform/Folder.h"
#include "platform/Platform.h"

namespace pgv::engine {
namespace {

namespace attr = platform::attr;
namespace status = platform::status;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// "C:\a\" -> "C:\a", as the folder object reports a folder's path.
std::string withoutTrailingSeparators(std::string path) {
  while (path.size() > 3 && isSeparator(path.back())) path.pop_back();
  return path;
}

// True for a path that names the root of a drive however it is spelled: "C:", "C:\",
// "c:/.", "C:\x\..". Windows drops trailing dots and blanks of a path component.
bool isDriveRoot(std::string_view path) {
  if (path.size() < 2 || path[1] != ':' || !std::isalpha(static_cast<unsigned char>(path[0]))) return false;
  int depth = 0;
  std::string part;
  auto endPart = [&] {
    while (!part.empty() && part != "." && part != ".." && (part.back() == '.' || part.back() == ' ')) {
      part.pop_back();
    }
    if (part == "..") depth = std::max(0, depth - 1);
    else if (!part.empty() && part != ".") ++depth;
    part.clear();
  };
  for (char c : path.substr(2)) {
    if (isSeparator(c)) endPart();
    else part += c;
  }
  endPart();
  return depth == 0;
}

std::string lastComponent(const std::string& path) {
  const auto cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A shortcut is only deleted: any path whose last three characters are "lnk".
bool isShortcut(std::string_view path) {
  return path.size() >= 3 && platform::equalsNoCase(path.substr(path.size() - 3), "lnk");
}

// "C:\\a\\b.txt" -> "C:\\a"; "C:\\b.txt" and "C:b.txt" -> "C:\\".
std::string parentFolder(const std::string& path) {
  const auto cut = path.find_last_of("\\/");
  if (cut == std::string::npos || cut <= 2) return path.substr(0, 2) + "\\";
  return path.substr(0, cut);
}

std::int32_t asResultLength(std::uint64_t size) {
  return static_cast<std::int32_t>(std::min<std::uint64_t>(size, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// One running operation: the busy pointer and the log text live as long as the outermost.
class Shredder::Operation {
 public:
  explicit Operation(Shredder& shredder) : shredder_(shredder) {
    if (shredder_.depth_++ == 0 && shredder_.cursor_) shredder_.cursor_(true);
  }
  ~Operation() {
    if (--shredder_.depth_ != 0) return;
    shredder_.logSection_.reset();
    if (shredder_.cursor_) shredder_.cursor_(false);
  }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

 private:
  Shredder& shredder_;
};

Shredder::Shredder() = default;
Shredder::~Shredder() = default;

platform::Files& Shredder::files() { return platform::current().files(); }

OverwritePattern& Shredder::pattern() {
  if (!pattern_) pattern_ = std::make_unique<OverwritePattern>();
  return *pattern_;
}

Variant Shredder::StopShred(bool bSet) {
  stop_ = bSet;
  return {};
}

bool Shredder::yieldStopped() {
  if (yield_) yield_();
  return stop_;
}

const std::string& Shredder::logSection() {
  if (!logSection_) logSection_ = EngineMessage("msg16") + " ";
  return *logSection_;
}

std::int32_t Shredder::FileShred(const std::string& file) {
  Operation operation(*this);
  platform::FindEntry info;
  if (files().fileInfo(file, info) != status::Success || (info.attributes & attr::Directory)) return 0;
  const std::int32_t length = asResultLength(info.size);
  std::unique_ptr<platform::Folder> folder;
  if (files().openFolder(parentFolder(file), folder) != status::Success) return length;
  ShredBatch batch;
  shredInto(batch, *folder, lastComponent(file), file, info);
  finish(batch);
  return length;
}

bool Shredder::shredInto(ShredBatch& batch, platform::Folder& folder, const std::string& name, std::string path,
                         const platform::FindEntry& info) {
  // A link is removed as a link; what it points at is none of this shred's business.
  if (info.attributes & attr::ReparsePoint) return folder.deleteFile(name) == status::Success;
  if (isShortcut(path)) {
    [[maybe_unused]] const platform::Status reset = folder.setAttributes(name, attr::Normal);
    return folder.deleteFile(name) == status::Success;
  }
  if (info.attributes & (attr::ReadOnly | attr::Hidden | attr::System)) {
    [[maybe_unused]] const platform::Status reset = folder.setAttributes(name, attr::Normal);
  }
  std::unique_ptr<platform::FileHandle> handle;
  if (folder.openForOverwrite(name, handle) != status::Success) return false;
  std::uint64_t size = info.size;
  if (handle->size(size) != status::Success) return false;
  // The head pattern is written in full even over a shorter file, which grows to it. A
  // handle that keeps no bytes (a preview's) is given none, only the chance to stop.
  const std::uint64_t toWrite = std::max<std::uint64_t>(size, OverwritePattern::kHeadSize);
  if (handle->keepsWrites() ? !overwrite(*handle, toWrite) : yieldStopped()) return false;
  batch.add({&folder, name, std::move(path)}, std::move(handle), toWrite);
  return true;
}

// Writes the pattern over the first length bytes, yielding before each block. False when
// a stop request or a failure ended it; the file keeps what was written so far.
bool Shredder::overwrite(platform::FileHandle& file, std::uint64_t length) {
  OverwritePattern& bytes = pattern();
  for (std::uint64_t offset = 0; offset < length;) {
    if (yieldStopped()) return false;
    const auto piece =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(length - offset, OverwritePattern::kBlockSize));
    const std::uint8_t* data = offset == 0 ? bytes.headBlock(piece) : bytes.fillBlock(piece);
    std::uint32_t written = 0;
    if (file.write(data, piece, written) != status::Success) return false;
    offset += piece;
    // A large file starts going to the disk while the rest is still being written.
    if (length > OverwritePattern::kBlockSize) file.startFlush();
  }
  return true;
}

// The log lines of a batch are written together: one opening of the log file per batch
// rather than per file.
bool Shredder::finish(ShredBatch& batch) {
  if (batch.empty()) return true;
  const std::size_t count = batch.size();
  std::vector<std::string> deleted;
  deleted.reserve(count);
  for (ShredBatch::Item& item : batch.flushAndClose(files())) {
    if (deleteShredded(item)) deleted.push_back(std::move(item.path));
  }
  const bool allDeleted = deleted.size() == count;
  try {
    Logger().AddLinesToLog(logSection(), deleted);
  } catch (const EngineError&) {
    // A log file that cannot be written never stops a shred.
  }
  return allDeleted;
}

bool Shredder::deleteShredded(const ShredBatch::Item& item) {
  platform::Folder& folder = *item.folder;
  if (folder.deleteFile(item.name) != status::Success) {
    // Deletion is forced: a file made read-only meanwhile is made writable again.
    if (folder.setAttributes(item.name, attr::Normal) != status::Success ||
        folder.deleteFile(item.name) != status::Success) {
      return false;
    }
  }
  if (listener_) listener_->ShowLog(lastComponent(item.path));
  return true;
}

std::int32_t Shredder::FolderShred(const std::string& fname, bool DeleteContentsOnly, const std::string& File_Extension,
                                   bool SubDirectoriesIncluded, double Max_fsize, double Min_fsize) {
  Operation operation(*this);
  const FileFilter filter(File_Extension, toByte(Min_fsize), toByte(Max_fsize));
  const std::string folder = withoutTrailingSeparators(fname);
  if (isDriveRoot(folder)) shredDrive(folder, DeleteContentsOnly, filter, SubDirectoriesIncluded);
  else shredFolder(folder, DeleteContentsOnly, filter, SubDirectoriesIncluded);
  return 0;
}

// A drive root is emptied and stays; a drive that holds the system, or none of this
// machine, is left alone.
void Shredder::shredDrive(const std::string& root, bool contentsOnly, const FileFilter& filter, bool subFolders) {
  if (driveShredRefusal(platform::current(), root) != DriveRefusal::None) return;
  std::unique_ptr<platform::Folder> folder;
  if (files().openFolder(root.substr(0, 2) + "\\", folder) != status::Success) return;
  const bool emptied = shredContents(*folder, contentsOnly, filter, subFolders);
  if (yieldStopped() || contentsOnly) return;
  if (!emptied) removeContents(*folder);
}

void Shredder::shredFolder(const std::string& path, bool contentsOnly, const FileFilter& filter, bool subFolders) {
  platform::FindEntry self;
  if (files().fileInfo(path, self) != status::Success || !(self.attributes & attr::Directory)) return;
  if (self.attributes & attr::ReparsePoint) {
    // A link to a folder is never walked into: the shred would leave its folder.
    if (!yieldStopped() && !contentsOnly) {
      [[maybe_unused]] const platform::Status ignored = files().removeDirectory(path);
    }
    return;
  }
  std::unique_ptr<platform::Folder> folder;
  if (files().openFolder(path, folder) != status::Success) return;
  const bool emptied = shredContents(*folder, contentsOnly, filter, subFolders);
  if (yieldStopped() || contentsOnly) return;
  if (!emptied) removeContents(*folder);
  [[maybe_unused]] const platform::Status reset = files().setAttributes(path, attr::Normal);
  [[maybe_unused]] const platform::Status removed = files().removeDirectory(path);
}

// Sub-folders first, each completely and with its own removal, then the files.
bool Shredder::shredContents(platform::Folder& folder, bool contentsOnly, const FileFilter& filter, bool subFolders) {
  std::vector<platform::FindEntry> entries;
  if (folder.list(entries) != status::Success) return false;
  const auto isFolder = [](const platform::FindEntry& entry) { return (entry.attributes & attr::Directory) != 0; };
  // Sub-folders left out of the shred stay for the second walk to remove.
  bool emptied = subFolders || std::none_of(entries.begin(), entries.end(), isFolder);
  if (subFolders) {
    const FileFilter byNameOnly = filter.withoutSizeWindow();
    for (const platform::FindEntry& entry : entries) {
      if (!isFolder(entry)) continue;
      if (yieldStopped()) return false;
      if (!shredSubFolder(folder, entry, contentsOnly, byNameOnly)) emptied = false;
    }
  }
  return shredFiles(folder, entries, filter) && emptied;
}

// True when the sub-folder is gone.
bool Shredder::shredSubFolder(platform::Folder& parent, const platform::FindEntry& entry, bool contentsOnly,
                              const FileFilter& filter) {
  std::unique_ptr<platform::Folder> folder;
  // A link, listed as one or swapped in since the listing, is never opened: it is unlinked.
  if ((entry.attributes & attr::ReparsePoint) || parent.openFolder(entry.name, folder) != status::Success) {
    if (yieldStopped() || contentsOnly) return false;
    return parent.removeDirectory(entry.name) == status::Success;
  }
  const bool emptied = shredContents(*folder, contentsOnly, filter, true);
  if (yieldStopped() || contentsOnly) return false;
  if (!emptied) removeContents(*folder);
  [[maybe_unused]] const platform::Status reset = parent.setAttributes(entry.name, attr::Normal);
  return parent.removeDirectory(entry.name) == status::Success;
}

// True when every file of entries was selected, shredded and deleted.
bool Shredder::shredFiles(platform::Folder& folder, const std::vector<platform::FindEntry>& entries,
                          const FileFilter& filter) {
  ShredBatch batch;
  bool allGone = true;
  for (const platform::FindEntry& entry : entries) {
    if (entry.attributes & attr::Directory) continue;
    if (!filter.selects(entry.name, entry.size) ||
        !shredInto(batch, folder, entry.name, platform::childPath(folder.path(), entry.name), entry)) {
      allGone = false;
      continue;
    }
    if (batch.full() && !finish(batch)) allGone = false;
  }
  return finish(batch) && allGone;
}

// Empties a folder of what is left in it, unshredded, as deleting a folder without force
// does: read-only files stay, and so does the folder that holds them. Links are removed
// as links; a folder swapped for a link since the listing is only unlinked, never emptied.
void Shredder::removeContents(platform::Folder& folder) {
  std::vector<platform::FindEntry> entries;
  if (folder.list(entries) != status::Success) return;
  for (const platform::FindEntry& entry : entries) {
    const bool isFolder = entry.attributes & attr::Directory;
    platform::Status ignored = status::Success;
    std::unique_ptr<platform::Folder> sub;
    if (!isFolder) {
      ignored = folder.deleteFile(entry.name);
    } else if ((entry.attributes & attr::ReparsePoint) || folder.openFolder(entry.name, sub) != status::Success) {
      ignored = folder.removeDirectory(entry.name);
    } else {
      removeContents(*sub);
      ignored = folder.setAttributes(entry.name, attr::Normal);
      ignored = folder.removeDirectory(entry.name);
    }
    (void)ignored;
  }
}

Variant Shredder::ShredFreeSpace(const std::string& drive) {
  Operation operation(*this);
  FreeSpaceWipe::Hooks hooks;
  hooks.yieldStopped = [this] { return yieldStopped(); };
  hooks.progress = [this](double percent) {
    if (listener_) listener_->Progress(percent);
  };
  FreeSpaceWipe wipe(files(), drive.substr(0, 2) + "\\", std::move(hooks));
  try {
    wipe.run();
  } catch (const EngineError&) {
    freeSpace_ = wipe.measuredFree();
    throw;
  }
  freeSpace_ = wipe.measuredFree();
  return {};
}

}  // namespace pgv::engine
