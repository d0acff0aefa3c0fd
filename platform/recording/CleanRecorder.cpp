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
    case RecordKind::RegistryCopy: return "registry copy";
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

void CleanRecorder::withdraw(RecordKind kind, const std::string& path) {
  const auto before = records_.size();
  std::erase_if(records_, [&](const CleanRecord& r) {
    return r.kind == kind && r.outcome == status::Success && r.path == path;
  });
  if (records_.size() == before) return;
  index_.clear();
  for (std::size_t i = 0; i < records_.size(); ++i) {
    index_.emplace(std::make_tuple(records_[i].group, records_[i].kind, records_[i].path), i);
  }
}

}  // namespace pgv::platform
