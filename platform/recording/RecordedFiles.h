#pragma once
// The Files decorator of a RecordedPlatform.
//
// Perform mode: every call goes to the inner Files; deletions of files and folders are
// recorded with their size (as it was before a shred overwrote the file) and outcome.
//
// Preview mode: nothing reaches the disk. Listings leave out the stored hidden and system
// attributes (Files::findWithoutStoredAttributes), which cannot change what a clean
// removes. A deletion or removal is checked the way the
// file system would check it (a missing file, a folder given to deleteFile, a read-only
// file, a folder that still holds something), recorded and reported as done, and from
// then on the item is gone for every later call of the same preview (listings, attributes,
// opens), so that the engines walk the same paths as in a real clean. Attribute changes
// are kept the same way. Opens for writing get a handle that takes the bytes and keeps
// none (a shred's overwrite, the day's log line, an index rewrite); moves, copies and new
// folders report success and change nothing.

#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Files.h"
#include "platform/recording/CleanRecorder.h"
#include "platform/recording/ListingPrefetch.h"
#include "platform/recording/RemovalMarks.h"

namespace pgv::platform {

class RecordedFiles : public Files {
 public:
  RecordedFiles(Files& inner, CleanRecorder& recorder) : inner_(inner), recorder_(recorder) {}

  Status find(std::string_view pattern, std::vector<FindEntry>& entries) override;
  Status findNames(std::string_view pattern, std::vector<FindEntry>& entries) override;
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
  Status flushVolume(std::string_view root) override;
  std::vector<std::string> logicalDrives() override { return inner_.logicalDrives(); }
  std::uint32_t driveType(std::string_view root) override { return inner_.driveType(root); }
  Status diskFreeSpace(std::string_view root, DiskSpace& space) override { return inner_.diskFreeSpace(root, space); }
  Status lastError() const override { return ownError_ ? lastError_ : inner_.lastError(); }
  std::string hostPath(std::string_view path) override { return inner_.hostPath(path); }
  // A clean's listings go straight to the inner Files; a preview's pass its overlay.
  bool findsConcurrently() const override { return !recorder_.preview() && inner_.findsConcurrently(); }

 private:
  // Preview: the entries of a listing that this preview has not removed, with the
  // attributes it changed; FileNotFound when none is left, PathNotFound when the folder
  // itself is gone.
  Status listVisible(std::string_view pattern, std::vector<FindEntry>& entries, bool namesOnly);
  // Preview: the listing of a pattern as the disk gave it, read once.
  Status diskListing(std::string_view pattern, const std::string& patternKey, const std::vector<FindEntry>*& listing);
  // Preview: has the listings of the sub-folders of a folder just listed read ahead.
  void readAheadBelow(std::string_view pattern, const std::string& patternKey, const std::vector<FindEntry>& listing);
  // Preview: whether a folder still holds something this preview has not removed.
  bool holdsVisibleEntries(std::string_view folder);
  // Preview: fileInfo() of a path whose key is known.
  Status previewInfo(std::string_view path, const std::string& key, FindEntry& info);
  // The same, telling where the path was located among the marks.
  Status previewInfo(std::string_view path, const std::string& key, FindEntry& info, RemovalMarks::Located& at);
  Status previewDelete(std::string_view path);
  Status previewRemoveDirectory(std::string_view path);
  Status previewOpen(std::string_view path, OpenMode mode, std::unique_ptr<FileHandle>& file);
  // The size of a file before this clean touched it.
  std::uint64_t sizeBefore(std::string_view path);

  Files& inner_;
  CleanRecorder& recorder_;
  std::map<std::string, std::uint64_t> sizes_;  // perform: sizes before an overwrite
  // Preview: what this preview removed, and the attributes it set.
  RemovalMarks marks_;
  std::map<std::string, std::uint32_t> attributes_;
  // The folders (by key) that hold a path whose attributes this preview set: a listing of
  // any other folder shows its entries' attributes as they are.
  std::unordered_set<std::string, KeyHash, std::equal_to<>> attributeFolders_;
  std::pmr::monotonic_buffer_resource arena_;
  // Preview: what the listings of parts of folders ("*.tmp") showed of each entry (whole
  // listings are kept in listings_ and found through marks_). A preview never changes the
  // disk, so a file's metadata read once stays true for the rest of it.
  struct Seen {
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    std::int64_t lastWriteUnix = 0;
  };
  InArena<ArenaKeyMap<Seen>> listed_{&arena_};
  // Preview: each listing as the disk gave it, by pattern; a walk that lists a folder again
  // (a shred lists it, then removes what is left) reads it once.
  ArenaKeyMap<std::vector<FindEntry>> listings_{&arena_};
  // Preview: the sub-folders' listings read ahead, where the inner Files allows it.
  std::unique_ptr<ListingPrefetch> readAhead_;
  // The keys fileInfo() and a deletion make, in strings kept from one call to the next
  // (neither calls the other): a preview of many files makes no key string for each.
  std::string infoKey_;
  std::string deleteKey_;
  bool ownError_ = false;
  Status lastError_ = status::Success;
};

}  // namespace pgv::platform
