// The record of a preview or a clean.

#include "platform/recording/CleanRecorder.h"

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
  }
  return "item";
}

bool isRemoval(RecordKind kind) { return kind != RecordKind::RegistryWrite; }

void CleanRecorder::add(RecordKind kind, std::string path, std::uint64_t bytes, Status outcome,
                        std::uint64_t items) {
  if (muted()) return;
  if (outcome == status::FileNotFound || outcome == status::PathNotFound) return;
  auto key = std::make_tuple(group_, kind, path);
  CleanRecord record{group_, kind, std::move(path), bytes, items, outcome};
  if (const auto found = index_.find(key); found != index_.end()) {
    CleanRecord& earlier = records_[found->second];
    // The size seen first is the item's own: a shred may have grown the file since.
    if (earlier.bytes != 0) record.bytes = earlier.bytes;
    earlier = std::move(record);
    return;
  }
  index_.emplace(std::move(key), records_.size());
  records_.push_back(std::move(record));
}

}  // namespace pgv::platform
