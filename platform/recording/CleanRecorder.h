#pragma once
// What a clean removes, item by item, grouped by the option that removed it.
//
// A RecordedPlatform (RecordedPlatform.h) fills a CleanRecorder while engines run over
// it. In Preview mode nothing is performed: every destructive call is recorded and
// reported as done. In Perform mode every call goes through and its outcome is recorded,
// so that the summary after a clean names what could not be removed and why.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Status.h"

namespace pgv::platform {

enum class RecordMode { Preview, Perform };

enum class RecordKind {
  File,           // a file (or a link) deleted
  Folder,         // a folder removed
  RegistryKey,    // a registry key deleted
  RegistryValue,  // a registry value deleted
  RegistryWrite,  // a registry value written or a key created (a setting, not a removal)
  CacheEntry,     // an entry of the URL cache with its cached file
  HistoryEntry,   // an address of the URL history
  RecycleBins,    // a file in a recycle bin (what no file names: the bins' content as one item)
  Clipboard,      // the clipboard's content
  RegistryCopy,   // an old copy of a registry file beside the machine's registry files
};

// "file", "folder", "registry key", ... as the summaries and the JSON name them.
const char* recordKindName(RecordKind kind);
// Whether the kind removes something (all but RegistryWrite).
bool isRemoval(RecordKind kind);

struct CleanRecord {
  std::string group;   // the option it belongs to (its check box), "" outside any
  RecordKind kind = RecordKind::File;
  std::string path;    // Windows path, full registry path ("HKEY_CURRENT_USER\...\Value"), URL
  std::uint64_t bytes = 0;
  std::uint64_t items = 1;  // more only for the recycle bins' content that no file names
  Status outcome = status::Success;  // Success, or why it could not be removed
};

class CleanRecorder {
 public:
  explicit CleanRecorder(RecordMode mode) : mode_(mode) {}

  RecordMode mode() const { return mode_; }
  bool preview() const { return mode_ == RecordMode::Preview; }

  // The option whose step runs next; records made from now on belong to it.
  void setGroup(std::string group);
  const std::string& group() const { return group_; }

  // Records one item. A second record of the same item in the same option replaces the
  // first: a delete that failed and then succeeded on a retry is one removed item. A
  // missing item (FileNotFound, PathNotFound) is nothing removed and is not recorded.
  void add(RecordKind kind, std::string path, std::uint64_t bytes, Status outcome, std::uint64_t items = 1);

  // Takes back the successful removal of an item of any option: a folder that a clean
  // removes and makes again (an emptied temporary folder) stays, and is no removed item.
  void withdraw(RecordKind kind, const std::string& path);

  // Every record in the order first made, without those withdrawn.
  const std::vector<CleanRecord>& records() const;
  // The same, handed over: the recorder is empty afterwards (a finished clean's records
  // go to its report without a copy).
  std::vector<CleanRecord> takeRecords();

  // While a Muted lives, add() records nothing: a service that removes its own files
  // (the URL cache deleting its cached file, the recycle bins) is one item, not its parts.
  class Muted {
   public:
    explicit Muted(CleanRecorder& recorder) : recorder_(recorder) { ++recorder_.muted_; }
    ~Muted() { --recorder_.muted_; }
    Muted(const Muted&) = delete;
    Muted& operator=(const Muted&) = delete;

   private:
    CleanRecorder& recorder_;
  };
  bool muted() const { return muted_ > 0; }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  static constexpr std::size_t kFirstRoom = 16384;  // records
  // The index's hash of an item: its group (by the hash of its name), kind and path.
  static std::uint64_t hashOf(std::uint64_t groupHash, RecordKind kind, std::string_view path);
  static std::uint64_t groupHashOf(std::string_view group);
  // The record of an item, or kNone.
  std::uint32_t find(std::uint64_t hash, std::string_view group, RecordKind kind, std::string_view path) const;
  // Enters record number `record`, whose hash is in hashes_, in the index.
  void place(std::uint32_t record);
  // Drops the withdrawn records; the index is made again at the next add or withdraw.
  void compact() const;
  void reindex();

  RecordMode mode_;
  std::string group_;
  std::uint64_t groupHash_ = groupHashOf("");
  std::vector<std::string> groups_{std::string()};  // every group that has been current
  std::vector<std::uint64_t> groupHashes_{groupHashOf("")};
  // A withdrawn record stays in records_, marked here, until records() is asked for: a
  // withdrawal costs a look-up per group, not a pass over every record.
  mutable std::vector<CleanRecord> records_;
  mutable std::vector<bool> withdrawn_;
  mutable std::size_t withdrawnCount_ = 0;
  mutable bool indexStale_ = false;
  // The index holds hashes, not keys: no copy of a path is made to find it again. It is
  // open addressing: a power-of-two table of record numbers plus one (0 for an empty
  // slot), probed one slot after the other from the item's hash; hashes_ keeps each
  // record's hash for comparing and for growing the table.
  std::vector<std::uint32_t> slots_;
  mutable std::vector<std::uint64_t> hashes_;
  int muted_ = 0;
};

}  // namespace pgv::platform
