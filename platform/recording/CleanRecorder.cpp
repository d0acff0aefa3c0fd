// The record of a preview or a clean.

#include "platform/recording/CleanRecorder.h"

#include <algorithm>

namespace pgv::platform {

// A value outside the listed enumerators, such as one cast from an integer, falls through to
// "item".
const char* recordKindName(RecordKind kind) {
  switch (kind) {
    case RecordKind::File: return "file";
    case RecordKind::Folder: return "folder";
    case RecordKind::RegistryKey: return "registry key";
    case RecordKind::RegistryValue: return "registry value";
    case RecordKind::RegistryWrite: return "registry setting";
    case RecordKind::CacheEntry: return "cache entry";
    case RecordKind::HistoryEntry: return "history entry";
    case RecordKind::RecycleBins: return "recycle bins";
    case RecordKind::Clipboard: return "clipboard";
    case RecordKind::RegistryCopy: return "registry copy";
  }
  return "item";
}

// Clipboard and RecycleBins count as removals too; only RegistryWrite does not.
bool isRemoval(RecordKind kind) { return kind != RecordKind::RegistryWrite; }

// groups_ and groupHashes_ stay parallel and gain a name only when it is first made current, so
// withdraw() can search once per group; "" is there from the start.
void CleanRecorder::setGroup(std::string group) {
  group_ = std::move(group);
  groupHash_ = groupHashOf(group_);
  if (std::find(groups_.begin(), groups_.end(), group_) == groups_.end()) {
    groups_.push_back(group_);
    groupHashes_.push_back(groupHash_);
  }
}

std::uint64_t CleanRecorder::groupHashOf(std::string_view group) { return std::hash<std::string_view>()(group); }

// The kind is offset by one so that File, the first enumerator, still changes the hash; equal
// hashes do not prove the same item, and find() compares the fields.
std::uint64_t CleanRecorder::hashOf(std::uint64_t groupHash, RecordKind kind, std::string_view path) {
  std::uint64_t hash = std::hash<std::string_view>()(path);
  hash ^= groupHash + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
  hash ^= (static_cast<std::uint64_t>(kind) + 1) * 0xC2B2AE3D27D4EB4Full;
  return hash;
}

// Linear probing from hash & mask. An empty slot ends the search, and one always comes because
// place() keeps at least half the slots empty. An empty table answers kNone.
std::uint32_t CleanRecorder::find(std::uint64_t hash, std::string_view group, RecordKind kind,
                                  std::string_view path) const {
  if (slots_.empty()) return kNone;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint32_t slot = slots_[at];
    if (slot == 0) return kNone;
    const std::uint32_t i = slot - 1;
    if (hashes_[i] != hash) continue;
    const CleanRecord& record = records_[i];
    // The group is compared too: one path may be recorded by several options, one record each.
    if (record.kind == kind && record.path == path && record.group == group) return i;
  }
}

// With 64 slots, record 32 gives 33 * 2 = 66 > 64, so the table doubles to 128 and records 0 to 31
// are entered again before 32.
void CleanRecorder::place(std::uint32_t record) {
  // At most half full, so that a search soon meets an empty slot.
  if ((static_cast<std::size_t>(record) + 1) * 2 > slots_.size()) {
    slots_.assign(std::max<std::size_t>(64, slots_.size() * 2), 0);
    for (std::uint32_t i = 0; i < record; ++i) place(i);
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hashes_[record] & mask;
  while (slots_[at] != 0) at = (at + 1) & mask;
  slots_[at] = record + 1;
}

void CleanRecorder::add(RecordKind kind, std::string path, std::uint64_t bytes, Status outcome,
                        std::uint64_t items) {
  if (muted()) return;
  if (outcome == status::FileNotFound || outcome == status::PathNotFound) return;
  // compact() leaves the slots holding old record numbers, so they are rebuilt before the look-up.
  if (indexStale_) reindex();
  const std::uint64_t hash = hashOf(groupHash_, kind, path);
  if (const std::uint32_t at = find(hash, group_, kind, path); at != kNone) {
    CleanRecord& earlier = records_[at];
    // The size seen first is the item's own: a shred may have grown the file since.
    if (earlier.bytes == 0) earlier.bytes = bytes;
    earlier.items = items;
    earlier.outcome = outcome;
    if (withdrawn_[at]) {
      withdrawn_[at] = false;
      --withdrawnCount_;
    }
    return;
  }
  // Its number is its position in records_, withdrawn_ and hashes_, which grow together.
  const auto index = static_cast<std::uint32_t>(records_.size());
  // Room for a clean of many files from the start: fewer moves of every record so far.
  // Untouched room costs no memory: the pages are taken as records fill them.
  if (records_.capacity() == 0) records_.reserve(kFirstRoom);
  records_.push_back(CleanRecord{group_, kind, std::move(path), bytes, items, outcome});
  withdrawn_.push_back(false);
  hashes_.push_back(hash);
  place(index);
}

// Every group ever current is searched, since any option may have recorded the folder; failed
// removals stay so that the summary names them.
void CleanRecorder::withdraw(RecordKind kind, const std::string& path) {
  if (indexStale_) reindex();
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    const std::uint32_t at = find(hashOf(groupHashes_[g], kind, path), groups_[g], kind, path);
    if (at == kNone || withdrawn_[at]) continue;
    if (records_[at].outcome != status::Success) continue;
    withdrawn_[at] = true;
    ++withdrawnCount_;
  }
}

const std::vector<CleanRecord>& CleanRecorder::records() const {
  if (withdrawnCount_ != 0) compact();
  return records_;
}

// Cleared so that the moved-from vector is surely empty; with slots_ empty, the next add() starts
// a 64-slot table.
std::vector<CleanRecord> CleanRecorder::takeRecords() {
  if (withdrawnCount_ != 0) compact();
  std::vector<CleanRecord> taken = std::move(records_);
  records_.clear();
  withdrawn_.clear();
  hashes_.clear();
  slots_.clear();
  indexStale_ = false;
  return taken;
}

// Example: A, B, C with B withdrawn become A, C at 0 and 1, so the index, which still holds 0 to
// 2, is marked stale.
void CleanRecorder::compact() const {
  // In place: the records kept move up over the withdrawn ones, in their order.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (withdrawn_[i]) continue;
    if (kept != i) {
      records_[kept] = std::move(records_[i]);
      hashes_[kept] = hashes_[i];
    }
    ++kept;
  }
  records_.resize(kept);
  hashes_.resize(kept);
  withdrawn_.assign(kept, false);
  withdrawnCount_ = 0;
  indexStale_ = true;
}

void CleanRecorder::reindex() {
  slots_.clear();
  for (std::size_t i = 0; i < records_.size(); ++i) place(static_cast<std::uint32_t>(i));
  indexStale_ = false;
}

}  // namespace pgv::platform
