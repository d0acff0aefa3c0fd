#pragma once
// The Files decorator of a RecordedPlatform.
//
// Perform mode: every call goes to the inner Files; deletions of files and folders are
// recorded with their size (as it was before a shred overwrote the file) and outcome.
//
// Preview mode: nothing reaches the disk. A deletion or removal is checked the way the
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
#include <new>
#include <unordered_set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Files.h"
#include "platform/recording/CleanRecorder.h"
#include "platform/recording/ListingPrefetch.h"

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
  // The form under which paths are compared: upper case, no trailing separators.
  static std::string keyOf(std::string_view path);
  static void appendKey(std::string& key, std::string_view name);
  bool underRemovedLink(std::string_view key) const;
  // Preview: the path, or a link to a folder above it, was removed by this preview.
  bool removed(std::string_view key);
  void unhide(std::string_view key);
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
  Status previewDelete(std::string_view path);
  Status previewRemoveDirectory(std::string_view path);
  Status previewOpen(std::string_view path, OpenMode mode, std::unique_ptr<FileHandle>& file);
  // The size of a file before this clean touched it.
  std::uint64_t sizeBefore(std::string_view path);
  void hide(std::string_view key, bool linkToFolder);

  Files& inner_;
  CleanRecorder& recorder_;
  // Hashing that finds a key by a std::string_view without making a copy.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
  };
  // Preview: a folder as its whole listing ("*") showed it, and which of its entries this
  // preview removed. Most of a preview's look-ups are of entries of folders it has listed:
  // they are found by name in their folder, marked there, and counted per folder.
  struct FolderState {
    const std::vector<FindEntry>* listing = nullptr;  // in listings_
    std::unordered_map<std::string, std::uint32_t, KeyHash, std::equal_to<>> byName;  // upper-cased name -> entry
    // Per entry, the entry whose mark it shares: names that differ only in case are one.
    std::vector<std::uint32_t> same;
    std::vector<bool> removed;  // per entry (of the entry it shares its mark with)
    std::uint32_t names = 0;    // distinct names, "." and ".." not counted
    std::uint32_t removedNames = 0;
  };
  static constexpr std::uint32_t kNotListed = 0xFFFFFFFFu;
  struct Located {
    FolderState* folder = nullptr;   // the listed folder the path lies in, if any
    std::uint32_t entry = kNotListed;  // its entry there, if listed
  };
  // What a preview learns lives as long as the preview and goes with it at once: its
  // tables take their memory from one arena instead of one allocation per entry.
  std::pmr::monotonic_buffer_resource arena_;
  Located locate(std::string_view key);
  FolderState* folderState(std::string_view folderKey);
  FolderState& enterFolder(std::string_view folderKey, const std::vector<FindEntry>& listing);
  bool removedAt(const Located& at, std::string_view key) const;

  template <typename Value>
  using KeyMap = std::pmr::unordered_map<std::pmr::string, Value, KeyHash, std::equal_to<>>;
  using KeySet = std::pmr::unordered_set<std::pmr::string, KeyHash, std::equal_to<>>;
  // A table whose memory all comes from the arena is never taken apart: the arena gives
  // its memory back at once where the table's destructor would visit every entry.
  template <typename Table>
  class InArena {
   public:
    explicit InArena(std::pmr::memory_resource* arena) { ::new (static_cast<void*>(storage_)) Table(arena); }
    InArena(const InArena&) = delete;
    InArena& operator=(const InArena&) = delete;
    Table* operator->() { return std::launder(reinterpret_cast<Table*>(storage_)); }
    const Table* operator->() const { return std::launder(reinterpret_cast<const Table*>(storage_)); }

   private:
    alignas(Table) unsigned char storage_[sizeof(Table)];
  };
  InArena<KeySet> removed_{&arena_};       // preview: what is gone
  InArena<KeySet> removedLinks_{&arena_};  // preview: links to folders among them, whose content is gone too
  std::map<std::string, std::uint32_t> attributes_;  // preview: attributes set
  std::map<std::string, std::uint64_t> sizes_;       // perform: sizes before an overwrite
  // Preview: what the listings showed of each entry. A preview never changes the disk, so
  // a file's metadata read once stays true for the rest of it; a path resolved once by a
  // listing is not resolved again for each check of the same file.
  struct Seen {
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    std::int64_t lastWriteUnix = 0;
  };
  InArena<KeyMap<Seen>> listed_{&arena_};
  // Preview: each full listing as the disk gave it, by pattern; a walk that lists a folder
  // again (a shred lists it, then removes what is left) reads it once.
  KeyMap<std::vector<FindEntry>> listings_{&arena_};
  std::unordered_map<std::string, std::unique_ptr<FolderState>, KeyHash, std::equal_to<>> folders_;
  FolderState* lastFolder_ = nullptr;  // the folder looked up last, and its key
  std::string lastFolderKey_;
  // Preview: how many paths were removed in each folder before it was listed (their
  // marks are taken over when it is).
  std::unordered_map<std::string, std::uint32_t, KeyHash, std::equal_to<>> removedBeforeListing_;
  // Preview: the sub-folders' listings read ahead, where the inner Files allows it.
  std::unique_ptr<ListingPrefetch> readAhead_;
  bool ownError_ = false;
  Status lastError_ = status::Success;
};

}  // namespace pgv::platform
