// The Files decorator of a RecordedPlatform: recorded deletions, and in a preview an
// overlay that shows the disk as the clean would leave it while writing nothing.

#include "platform/recording/RecordedFiles.h"

#include <algorithm>
#include <cctype>

namespace pgv::platform {
namespace {

// "." and ".." pass through every preview listing unfiltered and are never marked, checked or
// walked into.
bool isDotEntry(const std::string& name) { return name == "." || name == ".."; }

bool writes(OpenMode mode) { return mode != OpenMode::Read; }

// The text before the last backslash: "C:\Temp\*" gives "C:\Temp", and a pattern without a
// backslash gives an empty view.
std::string_view folderOf(std::string_view pattern) {
  const auto cut = pattern.find_last_of('\\');
  return cut == std::string_view::npos ? std::string_view() : pattern.substr(0, cut);
}

// Takes every byte and keeps none. A handle opened over an existing file reads it and
// reports its size, so that a shred sees the file it would overwrite.
class DiscardingHandle : public FileHandle {
 public:
  // A null reader, given for every mode but ReadWrite, makes every read return zero bytes.
  DiscardingHandle(std::unique_ptr<FileHandle> reader, std::uint64_t size)
      : reader_(std::move(reader)), size_(size) {}
  // Every byte counts as written and the size grows to the furthest write: with size 100, a seek
  // to 90 and a write of 20 give position 110 and size 110.
  Status write(const void*, std::uint32_t size, std::uint32_t& written) override {
    written = size;
    position_ += size;
    size_ = std::max(size_, position_);
    return status::Success;
  }
  Status read(void* data, std::uint32_t size, std::uint32_t& read) override {
    read = 0;
    if (!reader_) return status::Success;
    const Status s = reader_->read(data, size, read);
    position_ += read;
    return s;
  }
  // The position is kept even without a reader, so that a write after a seek sets the size from
  // that offset.
  Status seek(std::uint64_t offset) override {
    position_ = offset;
    return reader_ ? reader_->seek(offset) : Status(status::Success);
  }
  Status size(std::uint64_t& size) override {
    size = size_;
    return status::Success;
  }
  Status flush() override { return status::Success; }
  bool keepsWrites() const override { return false; }

 private:
  std::unique_ptr<FileHandle> reader_;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
};

}  // namespace

// A listing read once is kept under its key and served from there for the rest of the preview; a
// failed read is not kept, so the next call reads again.
Status RecordedFiles::diskListing(std::string_view pattern, const std::string& patternKey,
                                  const std::vector<FindEntry>*& listing) {
  if (const auto cached = listings_.find(std::string_view(patternKey)); cached != listings_.end()) {
    listing = &cached->second;
    return status::Success;
  }
  std::vector<FindEntry> entries;
  Status s = status::Success;
  // The read-ahead is asked first; when it never queued this key or had not begun it, the folder
  // is listed here.
  if (!readAhead_ || !readAhead_->take(patternKey, s, entries)) s = inner_.findWithoutStoredAttributes(pattern, entries);
  if (s != status::Success) return s;
  listing = &listings_.emplace(std::pmr::string(patternKey, &arena_), std::move(entries)).first->second;
  // Queued after the listing is stored, so the sub-folders are read while the engines work on this
  // folder.
  readAheadBelow(pattern, patternKey, *listing);
  return status::Success;
}

// For a whole listing "X\*", each real sub-folder becomes the pattern "X\name\*", with a key built
// onto this pattern's key rather than from the full path.
void RecordedFiles::readAheadBelow(std::string_view pattern, const std::string& patternKey,
                                   const std::vector<FindEntry>& listing) {
  // Only whole listings: those are what a walk of the tree asks for next.
  if (!pattern.ends_with("\\*") || !inner_.findsConcurrently()) return;
  // Dropping only the "*" keeps the backslash: "C:\Temp\*" gives "C:\Temp\", so the sub-folder
  // "Logs" becomes "C:\Temp\Logs\*".
  const std::string_view folder = pattern.substr(0, pattern.size() - 1);
  const std::string_view folderKey = std::string_view(patternKey).substr(0, patternKey.size() - 1);
  std::vector<std::pair<std::string, std::string>> below;
  for (const FindEntry& entry : listing) {
    // A link is never walked into, so its target is not read either.
    if (!(entry.attributes & attr::Directory) || (entry.attributes & attr::ReparsePoint) || isDotEntry(entry.name)) {
      continue;
    }
    std::string key(folderKey);
    appendPreviewKey(key, entry.name);
    key += "\\*";
    below.emplace_back(std::string(folder) + entry.name + "\\*", std::move(key));
  }
  if (below.empty()) return;
  // Made when sub-folders are first found, so a preview that walks no tree starts no reading
  // threads.
  if (!readAhead_) readAhead_ = std::make_unique<ListingPrefetch>(inner_);
  readAhead_->request(std::move(below));
}

// The disk as this preview would leave it: a removed folder lists as PathNotFound, removed entries
// are left out, recorded attribute changes are applied, and a listing left with no entries reports
// FileNotFound.
Status RecordedFiles::listVisible(std::string_view pattern, std::vector<FindEntry>& entries, bool namesOnly) {
  entries.clear();
  const std::string folderKey = previewKey(folderOf(pattern));
  if (marks_.removed(folderKey)) return status::PathNotFound;
  const std::string patternKey = previewKey(pattern);
  const std::vector<FindEntry>* listing = nullptr;
  std::vector<FindEntry> names;
  // A names-only call uses a whole listing already kept; otherwise findNames() is asked, and its
  // result is not kept.
  if (!namesOnly || listings_.find(std::string_view(patternKey)) != listings_.end()) {
    if (const Status s = diskListing(pattern, patternKey, listing); s != status::Success) return s;
  } else {
    if (const Status s = inner_.findNames(pattern, names); s != status::Success) return s;
    listing = &names;
  }
  entries.reserve(listing->size());
  // A whole listing: its entries are marked in their folder.
  const RemovalMarks::Folder* folder =
      listing != &names && pattern.ends_with("\\*") ? &marks_.enter(folderKey, *listing) : nullptr;
  // attributeFolders_ names each folder holding a changed attribute, so listings elsewhere build
  // no key per entry.
  const bool attributesChangedHere = attributeFolders_.find(std::string_view(folderKey)) != attributeFolders_.end();
  std::string key;
  for (std::uint32_t i = 0; i < listing->size(); ++i) {
    const FindEntry& entry = (*listing)[i];
    if (isDotEntry(entry.name)) {
      entries.push_back(entry);
      continue;
    }
    // In a marked folder an entry is checked by its position in the listing, with no key built;
    // other listings check each entry's key.
    if (folder) {
      if (folder->removedEntry(i)) continue;
      entries.push_back(entry);
      if (!attributesChangedHere) continue;
      key.assign(folderKey);
      key += '\\';
      appendPreviewKey(key, entry.name);
    } else {
      key.assign(folderKey);
      key += '\\';
      appendPreviewKey(key, entry.name);
      if (marks_.removed(key)) continue;
      // The disk does not change during a preview: what a listing showed once stays true.
      if (listing != &names && listed_->find(std::string_view(key)) == listed_->end()) {
        // Kept so that attributes() and fileInfo() can answer for this entry later without asking
        // the disk.
        listed_->emplace(std::pmr::string(key, &arena_), Seen{entry.attributes, entry.size, entry.lastWriteUnix});
      }
      entries.push_back(entry);
      if (!attributesChangedHere) continue;
    }
    // The recorded attributes replace the disk's except Directory and ReparsePoint, which come
    // from the entry: a folder set to Normal keeps its Directory bit.
    if (const auto changed = attributes_.find(key); changed != attributes_.end()) {
      entries.back().attributes = changed->second | (entry.attributes & (attr::Directory | attr::ReparsePoint));
    }
  }
  return entries.empty() ? status::FileNotFound : status::Success;
}

// In a preview every listing goes through the overlay; otherwise the call passes straight through.
Status RecordedFiles::find(std::string_view pattern, std::vector<FindEntry>& entries) {
  return recorder_.preview() ? listVisible(pattern, entries, false) : inner_.find(pattern, entries);
}

Status RecordedFiles::findNames(std::string_view pattern, std::vector<FindEntry>& entries) {
  return recorder_.preview() ? listVisible(pattern, entries, true) : inner_.findNames(pattern, entries);
}

// ownError_ is reset on each call and set only when the overlay itself answers with an error, held
// in lastError_. Look-ups go to the marked folder's listing, then to entries seen in other
// listings, then to the disk.
std::uint32_t RecordedFiles::attributes(std::string_view path) {
  ownError_ = false;
  if (!recorder_.preview()) return inner_.attributes(path);
  const std::string key = previewKey(path);
  const RemovalMarks::Located at = marks_.locate(key);
  if (marks_.removed(at, key)) {
    ownError_ = true;
    lastError_ = status::FileNotFound;
    return attr::Invalid;
  }
  std::uint32_t real = attr::Invalid;
  if (at.entry != RemovalMarks::kNotListed) {
    real = (*at.folder->listing)[at.entry].attributes;
  } else if (const auto seen = listed_->find(std::string_view(key)); seen != listed_->end()) {
    real = seen->second.attributes;
  } else {
    real = inner_.attributes(path);
  }
  const auto changed = attributes_.find(key);
  // An item that does not exist keeps attr::Invalid, untouched by any recorded change.
  if (real == attr::Invalid || changed == attributes_.end()) return real;
  return changed->second | (real & (attr::Directory | attr::ReparsePoint));
}

// infoKey_ is a member, so its capacity is reused between calls.
Status RecordedFiles::fileInfo(std::string_view path, FindEntry& info) {
  if (!recorder_.preview()) return inner_.fileInfo(path, info);
  assignPreviewKey(infoKey_, path);
  return previewInfo(path, infoKey_, info);
}

Status RecordedFiles::previewInfo(std::string_view path, const std::string& key, FindEntry& info) {
  RemovalMarks::Located at;
  return previewInfo(path, key, info, at);
}

// The same look-up order as attributes(); a remembered entry fills only the attributes, size and
// time, and clears the names.
Status RecordedFiles::previewInfo(std::string_view path, const std::string& key, FindEntry& info,
                                  RemovalMarks::Located& at) {
  at = marks_.locate(key);
  if (marks_.removed(at, key)) return status::FileNotFound;
  Status s = status::Success;
  if (at.entry != RemovalMarks::kNotListed) {
    const FindEntry& seen = (*at.folder->listing)[at.entry];
    info.name.clear();
    info.alternateName.clear();
    info.attributes = seen.attributes;
    info.size = seen.size;
    info.lastWriteUnix = seen.lastWriteUnix;
  } else if (const auto seen = listed_->find(std::string_view(key)); seen != listed_->end()) {
    info.name.clear();
    info.alternateName.clear();
    info.attributes = seen->second.attributes;
    info.size = seen->second.size;
    info.lastWriteUnix = seen->second.lastWriteUnix;
  } else {
    s = inner_.fileInfo(path, info);
  }
  if (s == status::Success) {
    if (const auto changed = attributes_.find(key); changed != attributes_.end()) {
      info.attributes = changed->second | (info.attributes & (attr::Directory | attr::ReparsePoint));
    }
  }
  return s;
}

// When performing, the size is taken before the change so that a later deletion records it. In a
// preview nothing is written: the change is kept for the overlay once the item is found visible.
Status RecordedFiles::setAttributes(std::string_view path, std::uint32_t attributes) {
  if (!recorder_.preview()) {
    (void)sizeBefore(path);
    return inner_.setAttributes(path, attributes);
  }
  FindEntry info;
  if (const Status s = fileInfo(path, info); s != status::Success) return s;
  std::string key = previewKey(path);
  attributeFolders_.emplace(folderOf(key));
  // Normal is kept as 0, so combining it with the disk's Directory and ReparsePoint bits leaves
  // only those.
  attributes_[std::move(key)] = attributes == attr::Normal ? 0 : attributes;
  return status::Success;
}

// Success in either mode withdraws any successful Folder removal of this path, from whichever
// option recorded it.
Status RecordedFiles::createDirectory(std::string_view path) {
  Status s = status::Success;
  if (recorder_.preview()) {
    FindEntry info;
    if (fileInfo(path, info) == status::Success) return status::AlreadyExists;
    // Made again where this preview removed it: there again, and what was inside stays
    // removed (each item of it was removed on its own before the folder could go).
    marks_.restore(previewKey(path));
  } else {
    s = inner_.createDirectory(path);
  }
  if (s == status::Success) recorder_.withdraw(RecordKind::Folder, std::string(path));
  return s;
}

// The first size seen for a path is kept, 0 when it cannot be read, so the record of its deletion
// shows the size before any overwrite.
std::uint64_t RecordedFiles::sizeBefore(std::string_view path) {
  const std::string key = previewKey(path);
  if (const auto known = sizes_.find(key); known != sizes_.end()) return known->second;
  FindEntry info;
  const std::uint64_t size = inner_.fileInfo(path, info) == status::Success ? info.size : 0;
  sizes_.emplace(key, size);
  return size;
}

Status RecordedFiles::deleteFile(std::string_view path) {
  if (recorder_.preview()) return previewDelete(path);
  const std::uint64_t size = sizeBefore(path);
  const Status s = inner_.deleteFile(path);
  recorder_.add(RecordKind::File, std::string(path), size, s);
  // Forgotten once deleted, so a file made again at the same path is measured afresh.
  if (s == status::Success) sizes_.erase(previewKey(path));
  return s;
}

// A folder that is not a link gives AccessDenied without a record; a read-only file that is not a
// link is recorded as AccessDenied; anything else is recorded and marked removed.
Status RecordedFiles::previewDelete(std::string_view path) {
  std::string& key = deleteKey_;
  assignPreviewKey(key, path);
  FindEntry info;
  RemovalMarks::Located at;
  if (const Status s = previewInfo(path, key, info, at); s != status::Success) return s;
  const bool link = info.attributes & attr::ReparsePoint;
  if ((info.attributes & attr::Directory) && !link) return status::AccessDenied;
  if ((info.attributes & attr::ReadOnly) && !link) {
    recorder_.add(RecordKind::File, std::string(path), info.size, status::AccessDenied);
    return status::AccessDenied;
  }
  recorder_.add(RecordKind::File, std::string(path), info.size, status::Success);
  // The last argument is true only for a link to a folder.
  marks_.remove(at, key, link && (info.attributes & attr::Directory));
  return status::Success;
}

Status RecordedFiles::removeDirectory(std::string_view path) {
  if (recorder_.preview()) return previewRemoveDirectory(path);
  const Status s = inner_.removeDirectory(path);
  recorder_.add(RecordKind::Folder, std::string(path), 0, s);
  return s;
}

// A removed folder holds nothing; a folder whose listing is marked compares counts; otherwise
// names are read from the disk, and the first one not removed answers true. A folder that cannot
// be listed counts as empty.
bool RecordedFiles::holdsVisibleEntries(std::string_view folder) {
  const std::string folderKey = previewKey(folder);
  if (marks_.removed(folderKey)) return false;
  if (const RemovalMarks::Folder* listed = marks_.folder(folderKey)) return listed->removedNames < listed->names;
  std::vector<FindEntry> names;
  if (inner_.findNames(std::string(folder) + "\\*", names) != status::Success) return false;
  std::string key;
  for (const FindEntry& entry : names) {
    if (isDotEntry(entry.name)) continue;
    key.assign(folderKey);
    key += '\\';
    appendPreviewKey(key, entry.name);
    if (!marks_.removed(key)) return true;
  }
  return false;
}

// A link to a folder is removed without looking inside; a real folder with anything visible is
// recorded as DirNotEmpty; a file answers status::Directory.
Status RecordedFiles::previewRemoveDirectory(std::string_view path) {
  const std::string key = previewKey(path);
  FindEntry info;
  if (const Status s = previewInfo(path, key, info); s != status::Success) return s;
  if (!(info.attributes & attr::Directory)) return status::Directory;
  if (!(info.attributes & attr::ReparsePoint) && holdsVisibleEntries(path)) {
    recorder_.add(RecordKind::Folder, std::string(path), 0, status::DirNotEmpty);
    return status::DirNotEmpty;
  }
  recorder_.add(RecordKind::Folder, std::string(path), 0, status::Success);
  marks_.remove(key, info.attributes & attr::ReparsePoint);
  return status::Success;
}

// A preview only checks that the source is visible; nothing is moved or recorded.
Status RecordedFiles::moveFile(std::string_view from, std::string_view to, bool replace) {
  if (!recorder_.preview()) return inner_.moveFile(from, to, replace);
  FindEntry info;
  return fileInfo(from, info);
}

Status RecordedFiles::copyFile(std::string_view from, std::string_view to, bool failIfExists) {
  if (!recorder_.preview()) return inner_.copyFile(from, to, failIfExists);
  FindEntry info;
  return fileInfo(from, info);
}

Status RecordedFiles::open(std::string_view path, OpenMode mode, std::unique_ptr<FileHandle>& file) {
  if (recorder_.preview()) return previewOpen(path, mode, file);
  // The size before the overwrite is kept for a later deletion's record.
  if (mode == OpenMode::OverwriteExisting) (void)sizeBefore(path);
  return inner_.open(path, mode, file);
}

// Read opens the real file when it is visible; other modes get a DiscardingHandle that starts at
// the visible size. ReadWrite also gets a real reader so that reads see the content; if that open
// fails, the handle reads nothing.
Status RecordedFiles::previewOpen(std::string_view path, OpenMode mode, std::unique_ptr<FileHandle>& file) {
  // What is appended or written anew goes nowhere, whatever is there: the day's log line
  // of each removed item costs no look at the disk.
  if (mode == OpenMode::Append || mode == OpenMode::CreateAlways) {
    file = std::make_unique<DiscardingHandle>(nullptr, 0);
    return status::Success;
  }
  FindEntry info;
  const Status found = fileInfo(path, info);
  const bool exists = found == status::Success;
  if (!writes(mode)) return exists ? inner_.open(path, mode, file) : found;
  if (exists && (info.attributes & attr::Directory)) return status::AccessDenied;
  std::unique_ptr<FileHandle> reader;
  switch (mode) {
    case OpenMode::CreateNew:
      if (exists) return status::FileExists;
      break;
    case OpenMode::ReadWrite:
    case OpenMode::OverwriteExisting:
      if (!exists) return found;
      if (mode == OpenMode::OverwriteExisting && (info.attributes & attr::ReparsePoint)) return status::AccessDenied;
      if (mode == OpenMode::ReadWrite) (void)inner_.open(path, OpenMode::Read, reader);
      break;
    default:
      break;
  }
  file = std::make_unique<DiscardingHandle>(std::move(reader), exists ? info.size : 0);
  return status::Success;
}

// Nothing is written in a preview, so there is nothing to flush.
Status RecordedFiles::flushFiles(std::span<FileHandle* const> files) {
  return recorder_.preview() ? Status(status::Success) : inner_.flushFiles(files);
}

Status RecordedFiles::flushVolume(std::string_view root) {
  return recorder_.preview() ? Status(status::Success) : inner_.flushVolume(root);
}

}  // namespace pgv::platform
