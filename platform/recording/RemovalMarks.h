#pragma once
// What a preview has removed, by path.
//
// A preview performs nothing, so what it "removed" must be hidden from every later look of
// the same preview. Paths are compared by their key (previewKey: upper case, no trailing
// separators). Most look-ups are of entries of folders the preview has listed whole: those
// are found by name in their folder's listing, marked there and counted per folder, so
// that "is this folder empty now" is one comparison. Other paths are kept in a set. A link
// to a folder that is removed takes with it what lay below it; a real folder goes only
// once empty, when everything below it was marked on its own before.

#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Files.h"
#include "platform/recording/ArenaTable.h"

namespace pgv::platform {

// The form under which a preview compares paths: upper case (ASCII), no trailing separators.
std::string previewKey(std::string_view path);
// The same, made in a string that a caller reuses from one path to the next.
void assignPreviewKey(std::string& key, std::string_view path);
// Appends name to key in the same form.
void appendPreviewKey(std::string& key, std::string_view name);

class RemovalMarks {
 public:
  // A folder as its whole listing ("*") showed it, and which of its entries are removed.
  // Made in the marks' arena and never taken apart (see ArenaTable.h).
  struct Folder {
    explicit Folder(std::pmr::memory_resource* arena) : byName(arena), same(arena), removed(arena) {}
    const std::vector<FindEntry>* listing = nullptr;  // kept by the caller for the preview's life
    ArenaKeyMap<std::uint32_t> byName;                // key of a name -> entry
    // Per entry, the entry whose mark it shares: names that differ only in case are one.
    std::pmr::vector<std::uint32_t> same;
    std::pmr::vector<bool> removed;  // per entry (of the entry it shares its mark with)
    std::uint32_t names = 0;    // distinct names, "." and ".." not counted
    std::uint32_t removedNames = 0;

    bool removedEntry(std::uint32_t entry) const { return removed[same[entry]]; }
  };
  static constexpr std::uint32_t kNotListed = 0xFFFFFFFFu;
  // Where a path lies: in a folder listed whole (and which of its entries), or elsewhere.
  struct Located {
    Folder* folder = nullptr;
    std::uint32_t entry = kNotListed;
  };

  // From now on the entries of the folder (by its key) are marked in its listing; the
  // paths removed there before keep their marks. Its folder when it was entered already.
  Folder& enter(std::string_view folderKey, const std::vector<FindEntry>& listing);
  // The folder listed whole under that key, or null.
  Folder* folder(std::string_view folderKey);
  Located locate(std::string_view key);

  // Whether the path (by its key, located) was removed, or lay below a removed link.
  bool removed(const Located& at, std::string_view key) const;
  bool removed(std::string_view key) { return removed(locate(key), key); }
  // Marks a path removed; a link to a folder takes what lies below it along.
  void remove(std::string_view key, bool linkToFolder) { remove(locate(key), key, linkToFolder); }
  // The same for a path located already.
  void remove(const Located& at, std::string_view key, bool linkToFolder);
  // A folder made again where it was removed is there again (what was inside stays removed).
  void restore(std::string_view key);

 private:
  bool underRemovedLink(std::string_view key) const;

  std::pmr::monotonic_buffer_resource arena_;
  InArena<ArenaKeySet> removedPaths_{&arena_};  // paths of folders not listed whole
  InArena<ArenaKeySet> removedLinks_{&arena_};  // links to folders among all removed
  InArena<ArenaKeyMap<Folder*>> folders_{&arena_};
  Folder* lastFolder_ = nullptr;  // the folder looked up last, and its key
  std::string lastFolderKey_;
  // How many paths were removed in each folder before it was listed whole.
  std::unordered_map<std::string, std::uint32_t, KeyHash, std::equal_to<>> removedBeforeListing_;
};

}  // namespace pgv::platform
