#pragma once
// The index.dat file of a URL cache container (the temporary internet files, the history,
// the cookies), read and written byte by byte, without any operating-system call.
//
// Layout, shared by Windows ("Client UrlCache MMF Ver 5.2") and Wine ("WINE URLCache Ver
// 0.2012001"): a 0x4000-byte header (signature, file size, offset of the first hash
// table, capacity and blocks in use, usage counters, the names of the cache
// subfolders, an allocation bitmap of 128-byte blocks at 0x250), then the blocks. Hash
// tables ("HASH", chained) hold 448 key/offset slots in 64 buckets of 7; a slot points
// at a record ("URL ", "REDR", "LEAK"). A URL record names its URL, its local file (a
// name inside one of the subfolders) and the file's size.
//
// The file is untrusted input: parse() checks every offset, length and chain before a
// byte is used and names what is wrong; a file that fails is never changed. Whatever
// this class writes keeps what Wine checks before it uses a file (size fields that match
// the file, a bitmap that counts the blocks in use), so Wine and Windows go on using it.
// Removed records are zeroed, so their URLs do not linger in the file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pgv::platform {

namespace cacheentry {
inline constexpr std::uint32_t Normal = 0x00000001;   // NORMAL_CACHE_ENTRY
inline constexpr std::uint32_t Sticky = 0x00000004;   // STICKY_CACHE_ENTRY
inline constexpr std::uint32_t Cookie = 0x00100000;   // COOKIE_CACHE_ENTRY
inline constexpr std::uint32_t History = 0x00200000;  // URLHISTORY_CACHE_ENTRY
}  // namespace cacheentry

// One URL record as the cache functions report it.
struct UrlCacheRecord {
  std::string url;
  std::string localName;            // the file's name inside its subfolder; "" when none
  std::uint8_t directory = kNoSubfolder;  // index of the subfolder, kNoSubfolder: the container's own folder
  std::uint32_t type = cacheentry::Normal;
  std::uint64_t size = 0;           // bytes of the local file
  std::uint64_t lastModified = 0;   // FILETIME
  std::uint64_t lastAccess = 0;     // FILETIME
  std::uint16_t writeDate = 0;      // DOS date and time of the local file's last write
  std::uint16_t writeTime = 0;
  std::string headerInfo;           // the HTTP headers kept with the entry, raw bytes

  static constexpr std::uint8_t kNoSubfolder = 0xFE;
};

class UrlCacheIndex {
 public:
  enum class Format { Windows, Wine };

  static constexpr std::uint32_t kMinimumSize = 0x8000;  // a new file: header and 128 blocks

  // A new, empty container with the given subfolder names (eight characters each, at
  // most 32; none for the history and the cookies).
  static UrlCacheIndex create(Format format, const std::vector<std::string>& subfolders);
  // Reads a file. On failure nullopt and, in problem, one sentence saying what is wrong
  // ("the hash-table chain loops at offset 0x4000").
  static std::optional<UrlCacheIndex> parse(std::vector<std::uint8_t> bytes, std::string& problem);

  Format format() const { return format_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  // The names of the cache subfolders, in index order.
  std::vector<std::string> subfolders() const;

  // The URL records in the order FindNextUrlCacheEntry walks them (hash tables in chain
  // order, slots in table order).
  std::vector<UrlCacheRecord> records() const;
  std::size_t size() const { return live_; }
  // The record of a URL (the first one when a damaged file holds it twice), or nullopt.
  std::optional<UrlCacheRecord> find(std::string_view url) const;

  // Removes the record of url: its slot becomes deleted, its blocks free and zeroed, the
  // counters follow. False when no record has that URL.
  bool remove(std::string_view url);
  // Removes every record, redirections included; the file keeps its size and signature.
  void clear();
  // Adds a record (replacing one of the same URL). Grows the file as Wine does when the
  // blocks run out; false when it is at its largest size.
  bool add(const UrlCacheRecord& record);

  // The hash key of a URL as the cache functions compute it.
  static std::uint32_t hashKey(std::string_view url);

 private:
  UrlCacheIndex() = default;
  std::uint32_t u32(std::size_t offset) const;
  void setU32(std::size_t offset, std::uint32_t value);
  std::uint64_t u64(std::size_t offset) const;
  void setU64(std::size_t offset, std::uint64_t value);
  std::string textAt(std::size_t offset, std::size_t end) const;
  UrlCacheRecord recordAt(std::uint32_t entryOffset) const;

  std::uint32_t capacity() const;
  bool blockUsed(std::uint32_t block) const;
  void setBlock(std::uint32_t block, bool used);
  std::optional<std::uint32_t> allocate(std::uint32_t blocks);
  bool grow();
  void freeRecord(std::uint32_t entryOffset);
  void removeSlot(std::uint32_t slotOffset);
  bool insertSlot(std::string_view url, std::uint32_t entryOffset);
  std::optional<std::uint32_t> newHashTable();
  template <class Visit>
  void forEachUsedSlot(Visit visit) const;

  Format format_ = Format::Windows;
  std::vector<std::uint8_t> bytes_;
  // URL -> the file offsets of the slots that point at its records.
  std::unordered_map<std::string, std::vector<std::uint32_t>> byUrl_;
  std::vector<std::uint32_t> hashTables_;                     // chain order
  std::uint32_t freeHint_ = 0;                                // no free block below it
  std::size_t live_ = 0;                                      // URL records not removed
};

}  // namespace pgv::platform
