// The recorded URL cache, URL history, recycle bins and clipboard.

#include "platform/recording/RecordedServices.h"

#include <set>
#include <vector>

namespace pgv::platform {
namespace {

// Passes the entries of the inner enumeration on, noting each one's size, and in a
// preview leaves out those the preview removed.
class NotingEnumeration : public UrlCacheEnumeration {
 public:
  NotingEnumeration(std::unique_ptr<UrlCacheEnumeration> inner, std::map<std::string, RecordedUrlCache::Seen>& seen)
      : inner_(std::move(inner)), seen_(seen) {}
  // Skips entries the preview removed and returns the first one kept; the inner enumeration's end
  // status passes through.
  Status next(UrlCacheEntry& entry) override {
    for (;;) {
      if (const Status s = inner_->next(entry); s != status::Success) return s;
      if (note(seen_, entry)) return status::Success;
    }
  }
  // False when the entry was removed by the preview.
  static bool note(std::map<std::string, RecordedUrlCache::Seen>& seen, const UrlCacheEntry& entry) {
    RecordedUrlCache::Seen& known = seen[entry.sourceUrl];
    known.size = entry.size;
    return !known.removed;
  }

 private:
  std::unique_ptr<UrlCacheEnumeration> inner_;
  std::map<std::string, RecordedUrlCache::Seen>& seen_;
};

}  // namespace

// The first entry is noted like the rest; if the preview removed it, the enumeration moves on, and
// when nothing is left the inner status is returned and find stays unset.
Status RecordedUrlCache::findFirst(std::unique_ptr<UrlCacheEnumeration>& find, UrlCacheEntry& first) {
  std::unique_ptr<UrlCacheEnumeration> inner;
  if (const Status s = inner_->findFirst(inner, first); s != status::Success) return s;
  auto noting = std::make_unique<NotingEnumeration>(std::move(inner), seen_);
  if (!NotingEnumeration::note(seen_, first)) {
    if (const Status s = noting->next(first); s != status::Success) return s;
  }
  find = std::move(noting);
  return status::Success;
}

Status RecordedUrlCache::deleteEntry(std::string_view url) {
  const std::string key(url);
  const auto known = seen_.find(key);
  // In a preview an entry is removed only once: a second delete of the same URL reports
  // FileNotFound.
  if (recorder_.preview()) {
    // Only what a listing showed is known to be there; a preview never asks the cache.
    if (known == seen_.end() || known->second.removed) return status::FileNotFound;
    known->second.removed = true;
    recorder_.add(RecordKind::CacheEntry, key, known->second.size, status::Success);
    return status::Success;
  }
  Status s = status::Success;
  {
    // The inner call runs while a Muted guard on the recorder is alive; the entry itself is
    // recorded once, after the guard ends.
    const CleanRecorder::Muted parts(recorder_);
    s = inner_->deleteEntry(url);
  }
  // The size is the one the last listing showed, or 0 for a URL never listed.
  recorder_.add(RecordKind::CacheEntry, key, known == seen_.end() ? 0 : known->second.size, s);
  return s;
}

Status RecordedUrlCache::flush() {
  if (recorder_.preview()) return status::Success;
  const CleanRecorder::Muted parts(recorder_);
  return inner_->flush();
}

Status RecordedUrlHistory::add(std::string_view url, std::string_view title, std::uint32_t flags) {
  // Adds are neither recorded nor, in a preview, performed.
  return recorder_.preview() ? Status(status::Success) : inner_->add(url, title, flags);
}

Status RecordedUrlHistory::enumerate(std::string_view prefix, std::uint32_t flags,
                                     std::vector<UrlHistoryEntry>& entries) {
  entries.clear();
  // After a preview's clear every listing is empty; removed_ is filled only in a preview.
  if (recorder_.preview() && cleared_) return status::Success;
  const Status s = inner_->enumerate(prefix, flags, entries);
  if (s != status::Success || removed_.empty()) return s;
  std::erase_if(entries, [&](const UrlHistoryEntry& e) { return removed_.count(e.url) != 0; });
  return s;
}

Status RecordedUrlHistory::remove(std::string_view url, std::uint32_t flags) {
  if (!recorder_.preview()) {
    Status s = status::Success;
    {
      const CleanRecorder::Muted parts(recorder_);
      s = inner_->remove(url, flags);
    }
    recorder_.add(RecordKind::HistoryEntry, std::string(url), 0, s);
    return s;
  }
  // The URL is used as a listing prefix, and only an entry with exactly that URL counts.
  std::vector<UrlHistoryEntry> entries;
  if (const Status s = enumerate(url, 0, entries); s != status::Success) return s;
  for (const UrlHistoryEntry& entry : entries) {
    if (entry.url != url) continue;
    removed_.insert(entry.url);
    recorder_.add(RecordKind::HistoryEntry, entry.url, 0, status::Success);
    return status::Success;
  }
  return status::FileNotFound;
}

Status RecordedUrlHistory::clear() {
  std::vector<UrlHistoryEntry> entries;
  // Listed before clearing so every URL can be recorded; in perform mode each gets the clear's
  // outcome.
  const Status listed = enumerate("", 0, entries);
  if (recorder_.preview()) {
    if (listed != status::Success) return listed;
    for (const UrlHistoryEntry& entry : entries) recorder_.add(RecordKind::HistoryEntry, entry.url, 0, status::Success);
    cleared_ = true;
    return status::Success;
  }
  Status s = status::Success;
  {
    const CleanRecorder::Muted parts(recorder_);
    s = inner_->clear();
  }
  for (const UrlHistoryEntry& entry : entries) recorder_.add(RecordKind::HistoryEntry, entry.url, 0, s);
  return s;
}

Status RecordedRecycleBins::contents(std::uint64_t& items, std::uint64_t& bytes) {
  items = 0;
  bytes = 0;
  // After a preview emptied the bins they read as holding nothing.
  if (recorder_.preview() && emptied_) return status::Success;
  const CleanRecorder::Muted parts(recorder_);
  return inner_->contents(items, bytes);
}

Status RecordedRecycleBins::list(std::vector<RecycledItem>& items) {
  items.clear();
  if (recorder_.preview() && emptied_) return status::Success;
  const CleanRecorder::Muted parts(recorder_);
  return inner_->list(items);
}

Status RecordedRecycleBins::emptyAll() {
  std::vector<RecycledItem> files;
  // Listed before emptied_ is set, so a preview still sees the real contents.
  const Status listed = list(files);
  std::uint64_t items = 0;
  std::uint64_t bytes = 0;
  // Per-file records are preferred; when no file could be listed, one record carries the item
  // count and bytes, and nothing is recorded if counting fails or finds no items.
  const bool unnamed = listed != status::Success || files.empty();
  const Status counted = unnamed ? contents(items, bytes) : Status(status::Success);
  Status s = status::Success;
  if (recorder_.preview()) {
    emptied_ = true;
  } else {
    const CleanRecorder::Muted parts(recorder_);
    s = inner_->emptyAll();
  }
  if (!unnamed) recordFiles(files, s);
  else if (counted == status::Success && items > 0) recorder_.add(RecordKind::RecycleBins, kRecycleBinsItem, bytes, s, items);
  return s;
}

void RecordedRecycleBins::recordFiles(const std::vector<RecycledItem>& files, Status emptied) {
  std::set<std::string> stayed;
  // After a failed emptying a second listing decides: files still there share the failure, the
  // others succeeded.
  if (emptied != status::Success) {
    std::vector<RecycledItem> after;
    const Status s = list(after);
    for (const RecycledItem& item : after) stayed.insert(item.path);
    // Without a second look every file shares the emptying's outcome.
    if (s != status::Success) {
      for (const RecycledItem& item : files) stayed.insert(item.path);
    }
  }
  for (const RecycledItem& item : files) {
    recorder_.add(RecordKind::RecycleBins, item.path, item.size, stayed.count(item.path) ? emptied : Status(status::Success));
  }
}

Status RecordedClipboard::empty() {
  // Recorded on every call, in both modes.
  const Status s = recorder_.preview() ? Status(status::Success) : inner_->empty();
  recorder_.add(RecordKind::Clipboard, kClipboardItem, 0, s);
  return s;
}

std::vector<HiveBackup> RecordedHiveBackups::list() {
  std::vector<HiveBackup> copies = inner_->list();
  // In a preview the copies it removed are hidden from every later listing.
  if (recorder_.preview()) std::erase_if(copies, [&](const HiveBackup& c) { return previewed_.count(c.name) != 0; });
  return copies;
}

Status RecordedHiveBackups::remove(const std::string& name) {
  std::uint64_t size = 0;
  bool listed = false;
  // The size comes from the listing; a copy not listed keeps size 0, and in perform mode it is
  // still removed and recorded.
  for (const HiveBackup& copy : list()) {
    if (copy.name == name) {
      size = copy.size;
      listed = true;
    }
  }
  if (recorder_.preview()) {
    // Only a listed copy is known to be there and to be one the inner service deletes.
    if (!listed) return status::FileNotFound;
    previewed_.insert(name);
    recorder_.add(RecordKind::RegistryCopy, name, size, status::Success);
    return status::Success;
  }
  const Status s = inner_->remove(name);
  recorder_.add(RecordKind::RegistryCopy, name, size, s);
  return s;
}

}  // namespace pgv::platform
