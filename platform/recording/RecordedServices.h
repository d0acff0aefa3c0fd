#pragma once
// The decorators of the services that a RecordedPlatform wraps when an engine opens them:
// the URL cache, the URL history, the recycle bins, the clipboard and the old registry
// copies. Each records what
// it removes as one item per entry (the recycle bins one item per file they hold); what
// the inner service removes to do it (a cached file, the bins' files) is part of that
// item and not recorded again. In Preview mode nothing is passed on that would remove
// something, and what was "removed" is hidden from later listings.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/Clipboard.h"
#include "platform/HiveBackups.h"
#include "platform/RecycleBins.h"
#include "platform/UrlCache.h"
#include "platform/UrlHistory.h"
#include "platform/recording/CleanRecorder.h"

namespace pgv::platform {

class RecordedUrlCache : public UrlCache {
 public:
  RecordedUrlCache(std::unique_ptr<UrlCache> inner, CleanRecorder& recorder)
      : inner_(std::move(inner)), recorder_(recorder) {}
  Status findFirst(std::unique_ptr<UrlCacheEnumeration>& find, UrlCacheEntry& first) override;
  Status deleteEntry(std::string_view url) override;
  std::string problem() const override { return inner_->problem(); }
  Status flush() override;

  // What an enumeration saw of an entry, and whether the preview removed it.
  struct Seen {
    std::uint64_t size = 0;
    bool removed = false;
  };

 private:
  std::unique_ptr<UrlCache> inner_;
  CleanRecorder& recorder_;
  std::map<std::string, Seen> seen_;
};

class RecordedUrlHistory : public UrlHistory {
 public:
  RecordedUrlHistory(std::unique_ptr<UrlHistory> inner, CleanRecorder& recorder)
      : inner_(std::move(inner)), recorder_(recorder) {}
  Status add(std::string_view url, std::string_view title, std::uint32_t flags) override;
  Status enumerate(std::string_view prefix, std::uint32_t flags, std::vector<UrlHistoryEntry>& entries) override;
  Status remove(std::string_view url, std::uint32_t flags) override;
  Status clear() override;
  std::string problem() const override { return inner_->problem(); }

 private:
  std::unique_ptr<UrlHistory> inner_;
  CleanRecorder& recorder_;
  std::set<std::string> removed_;  // preview
  bool cleared_ = false;           // preview
};

class RecordedRecycleBins : public RecycleBins {
 public:
  RecordedRecycleBins(std::unique_ptr<RecycleBins> inner, CleanRecorder& recorder)
      : inner_(std::move(inner)), recorder_(recorder) {}
  // Records each file of the bins under its path, with its size. Where the bins hold
  // something that no file names (Wine's desktop trash, which only the shell reaches), it
  // is one item "Recycle bins" with the shell's count and size.
  Status emptyAll() override;
  Status contents(std::uint64_t& items, std::uint64_t& bytes) override;
  Status list(std::vector<RecycledItem>& items) override;
  void updateIcon() override {
    if (!recorder_.preview()) inner_->updateIcon();
  }

 private:
  // A file that is gone after an emptying that failed was removed; one still there was not.
  void recordFiles(const std::vector<RecycledItem>& files, Status emptied);

  std::unique_ptr<RecycleBins> inner_;
  CleanRecorder& recorder_;
  bool emptied_ = false;  // preview
};

class RecordedClipboard : public Clipboard {
 public:
  RecordedClipboard(std::unique_ptr<Clipboard> inner, CleanRecorder& recorder)
      : inner_(std::move(inner)), recorder_(recorder) {}
  Status empty() override;

 private:
  std::unique_ptr<Clipboard> inner_;
  CleanRecorder& recorder_;
};

// Records each old registry copy it deletes, with its size, under its file name. In
// Preview mode nothing is deleted, and the copies the preview "removed" (kept by the
// platform, so that every opening of the service sees them gone) are no longer listed.
class RecordedHiveBackups : public HiveBackups {
 public:
  RecordedHiveBackups(std::unique_ptr<HiveBackups> inner, CleanRecorder& recorder, std::set<std::string>& previewed)
      : inner_(std::move(inner)), recorder_(recorder), previewed_(previewed) {}
  std::vector<HiveBackup> list() override;
  Status remove(const std::string& name) override;

 private:
  std::unique_ptr<HiveBackups> inner_;
  CleanRecorder& recorder_;
  std::set<std::string>& previewed_;
};

// The names under which the recycle bins (when no file names their content) and the
// clipboard are recorded.
inline constexpr const char* kRecycleBinsItem = "Recycle bins";
inline constexpr const char* kClipboardItem = "Clipboard";

}  // namespace pgv::platform
