// The record of a preview or a clean.

#include "platform/recording/CleanRecorder.h"

#include <algorithm>

namespace pgv::platform {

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

bool isRemoval(RecordKind kind) { return kind != RecordKind::RegistryWrite; }

void CleanRecorder::setGroup(std::string group) {
  group_ = std::move(group);
  if (std::find(groups_.begin(), groups_.end(), group_) == groups_.end()) groups_.push_back(group_);
}

const std::string& CleanRecorder::keyOf(std::string_view group, RecordKind kind, std::string_view path) {
  key_.clear();
  key_.reserve(group.size() + path.size() + 2);
  key_.append(group);
  key_.push_back('\0');
  key_.push_back(static_cast<char>('A' + static_cast<int>(kind)));
  key_.append(path);
  return key_;
}

void CleanRecorder::add(RecordKind kind, std::string path, std::uint64_t bytes, Status outcome,
                        std::uint64_t items) {
  if (muted()) return;
  if (outcome == status::FileNotFound || outcome == status::PathNotFound) return;
  if (indexStale_) reindex();
  const std::string& key = keyOf(group_, kind, path);
  if (const auto found = index_.find(key); found != index_.end()) {
    CleanRecord& earlier = records_[found->second];
    // The size seen first is the item's own: a shred may have grown the file since.
    if (earlier.bytes == 0) earlier.bytes = bytes;
    earlier.items = items;
    earlier.outcome = outcome;
    if (withdrawn_[found->second]) {
      withdrawn_[found->second] = false;
      --withdrawnCount_;
    }
    return;
  }
  index_.emplace(key, records_.size());
  records_.push_back(CleanRecord{group_, kind, std::move(path), bytes, items, outcome});
  withdrawn_.push_back(false);
}

void CleanRecorder::withdraw(RecordKind kind, const std::string& path) {
  if (indexStale_) reindex();
  for (const std::string& group : groups_) {
    const auto found = index_.find(keyOf(group, kind, path));
    if (found == index_.end() || withdrawn_[found->second]) continue;
    if (records_[found->second].outcome != status::Success) continue;
    withdrawn_[found->second] = true;
    ++withdrawnCount_;
  }
}

const std::vector<CleanRecord>& CleanRecorder::records() const {
  if (withdrawnCount_ != 0) compact();
  return records_;
}

void CleanRecorder::compact() const {
  std::vector<CleanRecord> kept;
  kept.reserve(records_.size() - withdrawnCount_);
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (!withdrawn_[i]) kept.push_back(std::move(records_[i]));
  }
  records_ = std::move(kept);
  withdrawn_.assign(records_.size(), false);
  withdrawnCount_ = 0;
  indexStale_ = true;
}

void CleanRecorder::reindex() {
  index_.clear();
  for (std::size_t i = 0; i < records_.size(); ++i) {
    index_.emplace(keyOf(records_[i].group, records_[i].kind, records_[i].path), i);
  }
  indexStale_ = false;
}

}  // namespace pgv::platform
