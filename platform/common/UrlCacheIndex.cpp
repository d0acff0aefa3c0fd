// index.dat of a URL cache container: parsing with every offset checked, and the edits
// the cleaner makes (remove, clear, add), which keep the file usable by Wine and Windows.

#include "platform/common/UrlCacheIndex.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

namespace pgv::platform {
namespace {

// Every byte below this offset is header; block b starts at 0x4000 + b * 128, which is how
// allocate, freeRecord and parse turn between offsets and block numbers.
constexpr std::uint32_t kEntriesStart = 0x4000;
constexpr std::uint32_t kBlock = 128;
// fileSizeFor(0x80) = 0x4000 + 128 * 128 = 0x8000, which is kMinimumSize and the size create()
// produces.
constexpr std::uint32_t kMinBlocks = 0x80;
constexpr std::uint32_t kBitmapOffset = 0x250;
constexpr std::uint32_t kBitmapSize = kEntriesStart - kBitmapOffset;
// The bitmap runs from 0x250 up to the first block: 0x3DB0 = 15792 bytes at one bit per block, so
// the file holds at most 126336 blocks, where grow() stops.
constexpr std::uint32_t kMaxBlocks = kBitmapSize * 8;
constexpr std::uint32_t kMaxSubfolders = 32;
constexpr std::uint32_t kSubfolderNameLength = 8;

// Header fields.
constexpr std::size_t kSignatureLength = 28;
constexpr std::size_t hFileSize = 0x1C;
constexpr std::size_t hFirstHashTable = 0x20;
constexpr std::size_t hCapacity = 0x24;
constexpr std::size_t hBlocksInUse = 0x28;
constexpr std::size_t hCacheLimit = 0x30;
constexpr std::size_t hCacheUsage = 0x38;
constexpr std::size_t hExemptUsage = 0x40;
constexpr std::size_t hSubfolderCount = 0x48;
// Each subfolder entry takes 12 bytes, a u32 file count at +0 and an 8-byte name at +4;
// subfolders(), freeRecord(), add() and create() all index it that way.
constexpr std::size_t hSubfolders = 0x4C;  // 32 x {files (4), name (8)}
constexpr std::size_t hLeakList = 0x224;   // first record of the leaked-file list

// Hash tables.
constexpr std::uint32_t kHashSlots = 448;
constexpr std::uint32_t kBuckets = 64;
// 448 / 64 = 7 consecutive slots per bucket; insertSlot probes only these seven in each table.
constexpr std::uint32_t kBucketSlots = kHashSlots / kBuckets;
constexpr std::uint32_t kHashTableBlocks = 0x20;
// A 16-byte table header (signature, block count, next table, chain index) plus 448 slots of 8
// bytes (key, record offset) makes 3600 bytes, which fits in the 32 blocks (4096 bytes) that
// newHashTable allocates.
constexpr std::uint32_t kHashTableBytes = 16 + kHashSlots * 8;
constexpr std::uint32_t kSlotFree = 3;
constexpr std::uint32_t kSlotDeleted = 1;
// Keys written by insertSlot have these six low bits cleared, so a real key can never equal the
// free (3) or deleted (1) marker.
constexpr std::uint32_t kKeyFlagBits = 6;

// Records.
constexpr std::uint32_t signatureOf(const char (&s)[5]) {
  // The bytes are packed little-endian, so the result equals u32() read at the start of a record
  // that carries the tag.
  return std::uint32_t(std::uint8_t(s[0])) | std::uint32_t(std::uint8_t(s[1])) << 8 |
         std::uint32_t(std::uint8_t(s[2])) << 16 | std::uint32_t(std::uint8_t(s[3])) << 24;
}
constexpr std::uint32_t kUrl = signatureOf("URL ");
constexpr std::uint32_t kHash = signatureOf("HASH");
constexpr std::uint32_t kLeak = signatureOf("LEAK");

// Field offsets inside a URL record, counted from its first byte; the URL, local-name and header
// fields hold offsets counted from the record as well.
constexpr std::size_t rModified = 0x08;
constexpr std::size_t rAccessed = 0x10;
constexpr std::size_t rSize = 0x20;
constexpr std::size_t rUnknown3 = 0x30;
constexpr std::size_t rUrlOffset = 0x34;
constexpr std::size_t rSubfolder = 0x38;
constexpr std::size_t rUnknown5 = 0x3A;
constexpr std::size_t rLocalNameOffset = 0x3C;
constexpr std::size_t rType = 0x40;
constexpr std::size_t rHeaderOffset = 0x44;
constexpr std::size_t rHeaderSize = 0x48;
constexpr std::size_t rSyncDate = 0x50;
constexpr std::size_t rHitRate = 0x54;
constexpr std::size_t rWriteDate = 0x5C;
constexpr std::size_t rWriteTime = 0x5E;
// The fixed part of a URL record; text and headers must start at or after it, which parse()
// requires before it reads them.
constexpr std::size_t kUrlRecordFixed = 0x68;
constexpr std::size_t rLeakNext = 0x2C;  // a leaked record links to the next one here

constexpr const char* kWindowsSignature = "Client UrlCache MMF Ver 5.2";
constexpr const char* kWineSignature = "WINE URLCache Ver 0.2012001";

constexpr std::uint64_t kDefaultCacheLimit = 0x07FF5400;

// The offset just past block count blocks, which is also the file size the header must state.
constexpr std::uint32_t fileSizeFor(std::uint32_t blocks) { return kEntriesStart + blocks * kBlock; }
// Rounds up to a multiple of four: 114 becomes 116, and 116 stays 116.
constexpr std::uint32_t align4(std::size_t n) { return static_cast<std::uint32_t>((n + 3) / 4 * 4); }

// The substitution table of the cache's URL hash (a Pearson hash): a permutation of the
// 256 byte values, part of the file format.
constexpr std::array<std::uint8_t, 256> kHashPermutation = {
    0x01, 0x0E, 0x6E, 0x19, 0x61, 0xAE, 0x84, 0x77, 0x8A, 0xAA, 0x7D, 0x76, 0x1B, 0xE9, 0x8C, 0x33,
    0x57, 0xC5, 0xB1, 0x6B, 0xEA, 0xA9, 0x38, 0x44, 0x1E, 0x07, 0xAD, 0x49, 0xBC, 0x28, 0x24, 0x41,
    0x31, 0xD5, 0x68, 0xBE, 0x39, 0xD3, 0x94, 0xDF, 0x30, 0x73, 0x0F, 0x02, 0x43, 0xBA, 0xD2, 0x1C,
    0x0C, 0xB5, 0x67, 0x46, 0x16, 0x3A, 0x4B, 0x4E, 0xB7, 0xA7, 0xEE, 0x9D, 0x7C, 0x93, 0xAC, 0x90,
    0xB0, 0xA1, 0x8D, 0x56, 0x3C, 0x42, 0x80, 0x53, 0x9C, 0xF1, 0x4F, 0x2E, 0xA8, 0xC6, 0x29, 0xFE,
    0xB2, 0x55, 0xFD, 0xED, 0xFA, 0x9A, 0x85, 0x58, 0x23, 0xCE, 0x5F, 0x74, 0xFC, 0xC0, 0x36, 0xDD,
    0x66, 0xDA, 0xFF, 0xF0, 0x52, 0x6A, 0x9E, 0xC9, 0x3D, 0x03, 0x59, 0x09, 0x2A, 0x9B, 0x9F, 0x5D,
    0xA6, 0x50, 0x32, 0x22, 0xAF, 0xC3, 0x64, 0x63, 0x1A, 0x96, 0x10, 0x91, 0x04, 0x21, 0x08, 0xBD,
    0x79, 0x40, 0x4D, 0x48, 0xD0, 0xF5, 0x82, 0x7A, 0x8F, 0x37, 0x69, 0x86, 0x1D, 0xA4, 0xB9, 0xC2,
    0xC1, 0xEF, 0x65, 0xF2, 0x05, 0xAB, 0x7E, 0x0B, 0x4A, 0x3B, 0x89, 0xE4, 0x6C, 0xBF, 0xE8, 0x8B,
    0x06, 0x18, 0x51, 0x14, 0x7F, 0x11, 0x5B, 0x5C, 0xFB, 0x97, 0xE1, 0xCF, 0x15, 0x62, 0x71, 0x70,
    0x54, 0xE2, 0x12, 0xD6, 0xC7, 0xBB, 0x0D, 0x20, 0x5E, 0xDC, 0xE0, 0xD4, 0xF7, 0xCC, 0xC4, 0x2B,
    0xF9, 0xEC, 0x2D, 0xF4, 0x6F, 0xB6, 0x99, 0x88, 0x81, 0x5A, 0xD9, 0xCA, 0x13, 0xA5, 0xE7, 0x47,
    0xE6, 0x8E, 0x60, 0xE3, 0x3E, 0xB3, 0xF6, 0x72, 0xA2, 0x35, 0xA0, 0xD7, 0xCD, 0xB4, 0x2F, 0x6D,
    0x2C, 0x26, 0x1F, 0x95, 0x87, 0x00, 0xD8, 0x34, 0x3F, 0x17, 0x25, 0x45, 0x27, 0x75, 0x92, 0xB8,
    0xA3, 0xC8, 0xDE, 0xEB, 0xF8, 0xF3, 0xDB, 0x0A, 0x98, 0x83, 0x7B, 0xE5, 0xCB, 0x4C, 0x78, 0xD1,
};

// Evaluated at compile time by the static_assert below, so a table with a repeated byte value does
// not build.
constexpr bool isPermutation(const std::array<std::uint8_t, 256>& table) {
  std::array<bool, 256> seen{};
  for (std::uint8_t b : table) {
    if (seen[b]) return false;
    seen[b] = true;
  }
  return true;
}
static_assert(isPermutation(kHashPermutation), "the hash table must be a permutation");

// Formats offsets for problem messages, so 16384 appears as "0x4000".
std::string hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

bool slotUsed(std::uint32_t key) { return key != kSlotFree && key != kSlotDeleted; }

// A slot whose offset can never be a record's (zero, the free marker, the filler Windows
// writes into unused space) is empty whatever its key says.
bool offsetPossible(std::uint32_t offset) { return offset != 0 && offset != kSlotFree && offset != 0x0BADF00D; }

}  // namespace

// ---- bytes -----------------------------------------------------------------------

std::uint32_t UrlCacheIndex::u32(std::size_t offset) const {
  // Assembles the value little-endian from the highest byte down; nothing here checks bounds, so
  // callers pass offsets that parse() or allocate() has placed inside the file.
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | bytes_[offset + static_cast<std::size_t>(i)];
  return v;
}

// Stores the least significant byte first, the mirror of u32.
void UrlCacheIndex::setU32(std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes_[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The low word comes first, so setU64 and u64 round-trip.
std::uint64_t UrlCacheIndex::u64(std::size_t offset) const {
  return std::uint64_t(u32(offset)) | std::uint64_t(u32(offset + 4)) << 32;
}

void UrlCacheIndex::setU64(std::size_t offset, std::uint64_t value) {
  setU32(offset, static_cast<std::uint32_t>(value));
  setU32(offset + 4, static_cast<std::uint32_t>(value >> 32));
}

// Takes the text from offset up to the first NUL or to end, whichever comes first; for URLs and
// local names parse() makes sure a NUL lies before end.
std::string UrlCacheIndex::textAt(std::size_t offset, std::size_t end) const {
  const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(offset);
  const auto last = std::find(first, bytes_.begin() + static_cast<std::ptrdiff_t>(end), 0);
  return std::string(first, last);
}

// This is the header's block count rather than the vector's size; parse() makes the two agree and
// grow() updates both together.
std::uint32_t UrlCacheIndex::capacity() const { return u32(hCapacity); }

bool UrlCacheIndex::blockUsed(std::uint32_t block) const {
  // Block b is bit b % 8 of bitmap byte b / 8: block 10 is bit 2 of the byte at 0x251.
  return (bytes_[kBitmapOffset + block / 8] >> (block % 8) & 1) != 0;
}

void UrlCacheIndex::setBlock(std::uint32_t block, bool used) {
  std::uint8_t& byte = bytes_[kBitmapOffset + block / 8];
  const std::uint8_t mask = static_cast<std::uint8_t>(1u << (block % 8));
  byte = used ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

// ---- hash ------------------------------------------------------------------------

std::uint32_t UrlCacheIndex::hashKey(std::string_view url) {
  // Four independent lanes, each of which becomes one byte of the key.
  std::array<std::uint8_t, 4> key{};
  // An empty URL seeds with 0; the first character only seeds the lanes, and the loop below starts
  // at index 1.
  const auto first = url.empty() ? std::uint8_t{0} : static_cast<std::uint8_t>(url.front());
  // Lane i starts as the table entry at (first + i) mod 256, so the four lanes differ from the
  // outset.
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = kHashPermutation[(first + i) & 0xFF];
  for (std::size_t n = 1; n < url.size(); ++n) {
    const auto c = static_cast<std::uint8_t>(url[n]);
    // An embedded NUL ends the hash, as it would for a C string.
    if (c == 0) break;
    // Each later byte replaces every lane with the table entry at (byte XOR lane).
    for (auto& k : key) k = kHashPermutation[c ^ k];
  }
  // Lane 0 becomes the lowest byte, whose low six bits insertSlot uses as the bucket.
  return std::uint32_t(key[0]) | std::uint32_t(key[1]) << 8 | std::uint32_t(key[2]) << 16 |
         std::uint32_t(key[3]) << 24;
}

// ---- parsing ---------------------------------------------------------------------

std::optional<UrlCacheIndex> UrlCacheIndex::parse(std::vector<std::uint8_t> bytes, std::string& problem) {
  // The checks below only read bytes_, so a rejected file is handed back to nobody and left as it
  // was given.
  UrlCacheIndex index;
  index.bytes_ = std::move(bytes);
  const auto size = index.bytes_.size();
  // The fixed header offsets read below all lie within this minimum, so nothing after this test
  // reads out of range.
  if (size < kMinimumSize) {
    problem = "it is too short for a cache index (" + std::to_string(size) + " bytes)";
    return std::nullopt;
  }
  // Reads at most 28 bytes up to the first NUL; both known signatures are 27 characters, so an
  // unterminated field matches neither.
  const std::string signature(reinterpret_cast<const char*>(index.bytes_.data()),
                              strnlen(reinterpret_cast<const char*>(index.bytes_.data()), kSignatureLength));
  if (signature == kWindowsSignature) {
    index.format_ = Format::Windows;
  } else if (signature == kWineSignature) {
    index.format_ = Format::Wine;
  } else {
    problem = "it does not start with a known cache index signature";
    return std::nullopt;
  }
  // The stated size must equal the actual size exactly, so a truncated copy fails here.
  if (index.u32(hFileSize) != size) {
    problem = "its header gives " + std::to_string(index.u32(hFileSize)) + " bytes but the file has " +
              std::to_string(size) + " (truncated or damaged)";
    return std::nullopt;
  }
  const std::uint32_t blocks = index.capacity();
  // The capacity must describe exactly the bytes after the header: 256 blocks need 0x4000 + 256 *
  // 128 = 0xC000 bytes. The kMaxBlocks bound keeps every block number inside the bitmap.
  if (blocks > kMaxBlocks || fileSizeFor(blocks) != size) {
    problem = "its block count " + std::to_string(blocks) + " does not match its size";
    return std::nullopt;
  }
  std::uint32_t counted = 0;
  // Counts set bits over the whole bitmap; bytes from blocks / 8 on must be zero, so with 128
  // blocks only bytes 0 to 15 may carry bits.
  for (std::uint32_t i = 0; i < kBitmapSize; ++i) {
    const std::uint8_t byte = index.bytes_[kBitmapOffset + i];
    if (i >= blocks / 8 && byte != 0) {
      problem = "its allocation bitmap marks blocks past the end";
      return std::nullopt;
    }
    counted += static_cast<std::uint32_t>(std::popcount(byte));
  }
  // The header counter must equal the bitmap's population, because freeRecord and allocate adjust
  // it by one per bit they change.
  if (counted != index.u32(hBlocksInUse)) {
    problem = "its allocation bitmap does not match the count of blocks in use";
    return std::nullopt;
  }
  if (index.u32(hSubfolderCount) > kMaxSubfolders) {
    problem = "it names more than 32 cache folders";
    return std::nullopt;
  }

  // The hash-table chain.
  std::set<std::uint32_t> seen;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;  // [start, end) of tables and records
  // Follows each table's next-table field at +8; a zero ends the chain.
  for (std::uint32_t table = index.u32(hFirstHashTable); table != 0; table = index.u32(table + 8)) {
    // A repeated offset means the chain loops, and without this set the walk would never end.
    if (!seen.insert(table).second) {
      problem = "its hash-table chain loops at offset " + hex(table);
      return std::nullopt;
    }
    // A table must sit on a block boundary at or after 0x4000, with all 3600 bytes inside the
    // file; the 64-bit sum cannot wrap.
    if (table < kEntriesStart || table % kBlock != 0 || std::uint64_t(table) + kHashTableBytes > size) {
      problem = "a hash table lies outside the file (offset " + hex(table) + ")";
      return std::nullopt;
    }
    if (index.u32(table) != kHash) {
      problem = "the hash table at offset " + hex(table) + " has no HASH signature";
      return std::nullopt;
    }
    index.hashTables_.push_back(table);
    ranges.emplace_back(table, table + kHashTableBytes);
  }

  // The records the slots point at.
  std::set<std::uint32_t> records;
  for (std::uint32_t table : index.hashTables_) {
    for (std::uint32_t s = 0; s < kHashSlots; ++s) {
      // Slot s lies 16 + s * 8 bytes into its table, with the key at +0 and the record offset at
      // +4.
      const std::uint32_t slot = table + 16 + s * 8;
      // Skips a slot with a free or deleted key or an impossible offset; forEachUsedSlot applies
      // the same test, so both walks see the same records.
      if (!slotUsed(index.u32(slot)) || !offsetPossible(index.u32(slot + 4))) continue;
      const std::uint32_t entry = index.u32(slot + 4);
      // A record must be block-aligned, and its signature and block count must lie in the file
      // before they are read.
      if (entry < kEntriesStart || entry % kBlock != 0 || std::uint64_t(entry) + 8 > size) {
        problem = "an entry points past the end of the file (offset " + hex(entry) + ")";
        return std::nullopt;
      }
      const std::uint32_t used = index.u32(entry + 4);
      // The block count at +4 must be nonzero and all its blocks must fit: three blocks at 0x7F00
      // would end at 0x8080, past a 0x8000 file.
      if (used == 0 || std::uint64_t(entry) + std::uint64_t(used) * kBlock > size) {
        problem = "the entry at offset " + hex(entry) + " reaches past the end of the file";
        return std::nullopt;
      }
      // A record reached from two slots enters ranges once, so it is not reported as overlapping
      // itself.
      if (records.insert(entry).second) ranges.emplace_back(entry, entry + used * kBlock);
      // Only URL records are checked further and indexed; other kinds take part only in the
      // overlap and bitmap checks.
      if (index.u32(entry) != kUrl) continue;
      const std::size_t end = entry + std::size_t(used) * kBlock;
      // A text field passes when it points past the fixed part and before the record's end, and a
      // NUL follows before the end, so textAt stays inside the record; optional lets 0 mean
      // absent.
      auto inside = [&](std::size_t fieldOffset, bool optional) {
        const std::uint32_t at = index.u32(entry + fieldOffset);
        if (optional && at == 0) return true;
        if (at < kUrlRecordFixed || entry + std::size_t(at) >= end) return false;
        const auto first = index.bytes_.begin() + static_cast<std::ptrdiff_t>(entry + at);
        return std::find(first, index.bytes_.begin() + static_cast<std::ptrdiff_t>(end), 0) !=
               index.bytes_.begin() + static_cast<std::ptrdiff_t>(end);
      };
      const std::uint32_t headerAt = index.u32(entry + rHeaderOffset);
      const std::uint32_t headerSize = index.u32(entry + rHeaderSize);
      // Headers are raw bytes with no terminator, so instead of looking for a NUL this checks that
      // offset plus size stays within the record.
      const bool headerFits = headerAt == 0 || (headerAt >= kUrlRecordFixed && std::uint64_t(headerAt) + headerSize <=
                                                                                  std::uint64_t(used) * kBlock);
      if (used * std::uint64_t(kBlock) < kUrlRecordFixed || !inside(rUrlOffset, false) ||
          !inside(rLocalNameOffset, true) || !headerFits) {
        problem = "the entry at offset " + hex(entry) + " names text outside itself";
        return std::nullopt;
      }
      const std::string url = index.textAt(entry + index.u32(entry + rUrlOffset), end);
      // live_ and byUrl_ count slots, so a record reached by two slots is counted twice and listed
      // twice under its URL.
      index.byUrl_[url].push_back(slot);
      ++index.live_;
    }
  }
  // Once the ranges are sorted by start, only neighbours can overlap, so each start is compared
  // with the previous end.
  std::sort(ranges.begin(), ranges.end());
  for (std::size_t i = 1; i < ranges.size(); ++i) {
    if (ranges[i].first < ranges[i - 1].second) {
      problem = "two entries overlap at offset " + hex(ranges[i].first);
      return std::nullopt;
    }
  }
  // Blocks that the bitmap calls free are where the next record goes: a table or record
  // on them would be overwritten by the next addition.
  for (const auto& [start, end] : ranges) {
    // last is the block after the range's final one, rounded up: a table at 0x4000 ends at 0x4E10,
    // so blocks 0 to 28 must be marked used.
    const std::uint32_t last = (end - kEntriesStart + kBlock - 1) / kBlock;
    for (std::uint32_t block = (start - kEntriesStart) / kBlock; block < last; ++block) {
      if (!index.blockUsed(block)) {
        problem = "the entry at offset " + hex(start) + " lies on blocks its allocation bitmap marks free";
        return std::nullopt;
      }
    }
  }
  return index;
}

UrlCacheRecord UrlCacheIndex::recordAt(std::uint32_t entry) const {
  // Reads without bounds checks, relying on parse() or add() having validated this record.
  const std::size_t end = entry + std::size_t(u32(entry + 4)) * kBlock;
  UrlCacheRecord r;
  r.url = textAt(entry + u32(entry + rUrlOffset), end);
  // A local-name offset of 0 means none, and localName stays empty.
  if (const std::uint32_t local = u32(entry + rLocalNameOffset); local != 0) r.localName = textAt(entry + local, end);
  r.directory = bytes_[entry + rSubfolder];
  r.type = u32(entry + rType);
  r.size = u64(entry + rSize);
  r.lastModified = u64(entry + rModified);
  r.lastAccess = u64(entry + rAccessed);
  // 16-bit little-endian fields are assembled byte by byte.
  r.writeDate = static_cast<std::uint16_t>(bytes_[entry + rWriteDate] | bytes_[entry + rWriteDate + 1] << 8);
  r.writeTime = static_cast<std::uint16_t>(bytes_[entry + rWriteTime] | bytes_[entry + rWriteTime + 1] << 8);
  // A header offset of 0 means none; otherwise headerSize bytes are copied as they stand.
  if (const std::uint32_t header = u32(entry + rHeaderOffset); header != 0) {
    const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(entry + header);
    r.headerInfo.assign(first, first + static_cast<std::ptrdiff_t>(u32(entry + rHeaderSize)));
  }
  return r;
}

template <class Visit>
void UrlCacheIndex::forEachUsedSlot(Visit visit) const {
  for (std::uint32_t table : hashTables_) {
    for (std::uint32_t s = 0; s < kHashSlots; ++s) {
      const std::uint32_t slot = table + 16 + s * 8;
      if (slotUsed(u32(slot)) && offsetPossible(u32(slot + 4))) visit(slot, u32(slot + 4));
    }
  }
}

std::vector<std::string> UrlCacheIndex::subfolders() const {
  std::vector<std::string> names;
  // The count comes from the file, so it is clamped to 32 to keep the loop inside the subfolder
  // array.
  const std::uint32_t count = std::min(u32(hSubfolderCount), kMaxSubfolders);
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(hSubfolders + i * 12 + 4);
    std::string name(first, first + kSubfolderNameLength);
    // Names are NUL-padded when shorter than 8 bytes; an 8-character name has no terminator, so
    // strnlen bounds it.
    name.resize(strnlen(name.c_str(), kSubfolderNameLength));
    names.push_back(name);
  }
  return names;
}

std::vector<UrlCacheRecord> UrlCacheIndex::records() const {
  std::vector<UrlCacheRecord> out;
  // live_ counts the slots that point at URL records, which is the number of records pushed below.
  out.reserve(live_);
  forEachUsedSlot([&](std::uint32_t, std::uint32_t entry) {
    // Records of other kinds that slots point at are skipped.
    if (u32(entry) == kUrl) out.push_back(recordAt(entry));
  });
  return out;
}

std::optional<UrlCacheRecord> UrlCacheIndex::find(std::string_view url) const {
  const auto it = byUrl_.find(std::string(url));
  if (it == byUrl_.end()) return std::nullopt;
  for (std::uint32_t slot : it->second) {
    // The key and the record signature are read again, so a slot deleted or a record freed since
    // parsing is passed over.
    if (slotUsed(u32(slot)) && u32(u32(slot + 4)) == kUrl) return recordAt(u32(slot + 4));
  }
  return std::nullopt;
}

// ---- edits -----------------------------------------------------------------------

void UrlCacheIndex::freeRecord(std::uint32_t entry) {
  // A zero signature marks blocks that an earlier call already zeroed.
  const std::uint32_t signature = u32(entry);
  if (signature == 0) return;  // freed already (two slots of a damaged file point here)
  const std::uint32_t used = u32(entry + 4);
  if (signature == kUrl) {
    const std::uint8_t folder = bytes_[entry + rSubfolder];
    // A folder index past the stated count, such as kNoSubfolder (0xFE), changes no counter, and a
    // count at zero stays at zero.
    if (folder < std::min(u32(hSubfolderCount), kMaxSubfolders)) {
      const std::size_t files = hSubfolders + std::size_t(folder) * 12;
      if (u32(files) > 0) setU32(files, u32(files) - 1);
    }
    const std::uint64_t bytes = u64(entry + rSize);
    // Sticky entries are charged to the exempt counter and others to the normal one, the same
    // choice add makes; the subtraction stops at 0.
    const std::size_t usage = (u32(entry + rType) & cacheentry::Sticky) ? hExemptUsage : hCacheUsage;
    setU64(usage, u64(usage) > bytes ? u64(usage) - bytes : 0);
  }
  const std::uint32_t first = (entry - kEntriesStart) / kBlock;
  // Clears and counts down only the bits that are actually set, so blocks-in-use keeps matching
  // the bitmap; the capacity bound keeps b inside the bitmap.
  for (std::uint32_t b = first; b < first + used && b < capacity(); ++b) {
    if (!blockUsed(b)) continue;
    setBlock(b, false);
    setU32(hBlocksInUse, u32(hBlocksInUse) - 1);
  }
  // Zeroing also erases the signature, which the check at the top relies on.
  std::fill_n(bytes_.begin() + entry, std::size_t(used) * kBlock, std::uint8_t{0});
  // Freed blocks may lie below the hint, and lowering it keeps allocate's rule that no free block
  // lies below freeHint_.
  freeHint_ = std::min(freeHint_, first);
}

// Only the key word changes: parse and forEachUsedSlot then skip the slot, and insertSlot may
// reuse it.
void UrlCacheIndex::removeSlot(std::uint32_t slot) { setU32(slot, kSlotDeleted); }

bool UrlCacheIndex::remove(std::string_view url) {
  const auto it = byUrl_.find(std::string(url));
  if (it == byUrl_.end()) return false;
  auto& slots = it->second;
  // Takes the first slot of this URL whose record is still a URL record, passing over stale ones.
  for (auto s = slots.begin(); s != slots.end(); ++s) {
    const std::uint32_t slot = *s;
    if (!slotUsed(u32(slot)) || u32(u32(slot + 4)) != kUrl) continue;
    const std::uint32_t entry = u32(slot + 4);
    freeRecord(entry);
    // In a damaged file more slots may point at this record: none may go on pointing at
    // the freed blocks, where the next record goes.
    std::erase_if(slots, [&](std::uint32_t other) {
      // Drops this slot and every other listed slot that pointed at the same record, marking each
      // deleted and taking each off live_; slots of this URL that point at a different record
      // stay.
      if (other != slot && u32(other + 4) != entry) return false;
      removeSlot(other);
      --live_;
      return true;
    });
    // it is still valid because erase_if changed only the vector, not the map.
    if (slots.empty()) byUrl_.erase(it);
    // One record is removed per call, so a second record of the same URL in a damaged file stays
    // findable.
    return true;
  }
  return false;
}

void UrlCacheIndex::clear() {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> used;
  // The slots are collected first because freeRecord zeroes records; every used slot counts, so
  // redirections and other kinds are freed too, and a record reached twice is skipped by
  // freeRecord's zero-signature check.
  forEachUsedSlot([&](std::uint32_t slot, std::uint32_t entry) { used.emplace_back(slot, entry); });
  for (const auto& [slot, entry] : used) {
    freeRecord(entry);
    removeSlot(slot);
  }
  // Leaked records (files that could not be deleted) also name their URLs.
  std::set<std::uint32_t> seen;
  // Walks the leaked-record list from its head in the header; seen stops a loop, and each link is
  // checked before any field of it is read.
  for (std::uint32_t leak = u32(hLeakList); leak != 0 && seen.insert(leak).second;) {
    // A bad link ends the walk; the records before it are already freed.
    if (leak < kEntriesStart || leak % kBlock != 0 || std::uint64_t(leak) + kUrlRecordFixed > bytes_.size() ||
        u32(leak) != kLeak || std::uint64_t(leak) + std::uint64_t(u32(leak + 4)) * kBlock > bytes_.size()) {
      break;
    }
    // next is read before freeRecord zeroes the record that holds it.
    const std::uint32_t next = u32(leak + rLeakNext);
    freeRecord(leak);
    leak = next;
  }
  // The list head is cleared even when the walk stopped at a bad link.
  setU32(hLeakList, 0);
  // Every slot is now deleted, so the URL map and the count start over.
  byUrl_.clear();
  live_ = 0;
}

bool UrlCacheIndex::grow() {
  const std::uint32_t blocks = capacity();
  if (blocks >= kMaxBlocks) return false;
  // Doubles the capacity, so 128 blocks become 256 and the file 0xC000 bytes; the last step is
  // capped at kMaxBlocks.
  const std::uint32_t grown = std::min(blocks * 2, kMaxBlocks);
  // The new bytes are zero and parse() allowed no bitmap bits past the old capacity, so every new
  // block starts free.
  bytes_.resize(fileSizeFor(grown), 0);
  setU32(hFileSize, fileSizeFor(grown));
  setU32(hCapacity, grown);
  return true;
}

std::optional<std::uint32_t> UrlCacheIndex::allocate(std::uint32_t blocks) {
  for (;;) {
    const std::uint32_t total = capacity();
    std::uint32_t run = 0;
    // First-fit search from freeHint_: run counts consecutive free blocks and drops to 0 at a used
    // one.
    for (std::uint32_t b = freeHint_; b < total; ++b) {
      run = blockUsed(b) ? 0 : run + 1;
      if (run == blocks) {
        // With the hint at 3, blocks 3 and 4 free and a request for 2, run reaches 2 at b = 4, so
        // first = 3 and the hint then moves to 5.
        const std::uint32_t first = b + 1 - blocks;
        for (std::uint32_t i = first; i <= b; ++i) setBlock(i, true);
        setU32(hBlocksInUse, u32(hBlocksInUse) + blocks);
        // The hint moves only when the run starts at it, which keeps every block below the hint
        // used.
        if (first == freeHint_) freeHint_ = b + 1;
        const std::uint32_t offset = kEntriesStart + first * kBlock;
        // Zeroing supplies the terminating NUL after text that add copies and leaves every field
        // that is not written at 0.
        std::fill_n(bytes_.begin() + offset, std::size_t(blocks) * kBlock, std::uint8_t{0});
        // parse, freeRecord and the overlap check all read this block count back from +4.
        setU32(offset + 4, blocks);
        return offset;
      }
    }
    // After doubling, the scan runs again; once grow refuses at the largest size, the result is
    // nullopt.
    if (!grow()) return std::nullopt;
  }
}

std::optional<std::uint32_t> UrlCacheIndex::newHashTable() {
  const auto table = allocate(kHashTableBlocks);
  if (!table) return std::nullopt;
  setU32(*table, kHash);
  setU32(*table + 8, 0);
  // +12 holds the table's position in the chain, 0 for the first.
  setU32(*table + 12, static_cast<std::uint32_t>(hashTables_.size()));
  for (std::uint32_t s = 0; s < kHashSlots; ++s) {
    // Both words get the free marker, so slotUsed and offsetPossible each reject every slot.
    setU32(*table + 16 + s * 8, kSlotFree);
    setU32(*table + 16 + s * 8 + 4, kSlotFree);
  }
  // New tables are linked at the end of the chain, so the order of existing slots in records()
  // stays the same.
  if (hashTables_.empty()) {
    setU32(hFirstHashTable, *table);
  } else {
    setU32(hashTables_.back() + 8, *table);
  }
  hashTables_.push_back(*table);
  return table;
}

bool UrlCacheIndex::insertSlot(std::string_view url, std::uint32_t entry) {
  const std::uint32_t hash = hashKey(url);
  // The low six bits pick one of 64 buckets: hash 0x12345678 gives bucket 0x38 = 56, which is
  // slots 392 to 398.
  const std::uint32_t bucket = (hash & (kBuckets - 1)) * kBucketSlots;
  // The same hash with those six bits cleared: 0x12345678 becomes 0x12345640.
  const std::uint32_t key = hash >> kKeyFlagBits << kKeyFlagBits;
  auto place = [&](std::uint32_t table) {
    for (std::uint32_t i = 0; i < kBucketSlots; ++i) {
      const std::uint32_t slot = table + 16 + (bucket + i) * 8;
      // Free and deleted slots are both reused.
      if (slotUsed(u32(slot))) continue;
      setU32(slot, key);
      setU32(slot + 4, entry);
      byUrl_[std::string(url)].push_back(slot);
      return true;
    }
    return false;
  };
  // Tries the bucket in every table in chain order before adding a table; a new table's bucket is
  // empty, so the final place fails only when no table could be allocated.
  for (std::uint32_t table : hashTables_) {
    if (place(table)) return true;
  }
  const auto table = newHashTable();
  return table && place(*table);
}

bool UrlCacheIndex::add(const UrlCacheRecord& record) {
  // Replacing: one existing record of this URL is removed first.
  remove(record.url);
  std::uint32_t length = align4(kUrlRecordFixed);
  const std::uint32_t urlAt = length;
  length = align4(length + record.url.size() + 1);
  std::uint32_t localAt = 0;
  if (!record.localName.empty()) {
    localAt = length;
    length = align4(length + record.localName.size() + 1);
  }
  std::uint32_t headerAt = 0;
  if (!record.headerInfo.empty()) {
    headerAt = length;
    length = align4(length + record.headerInfo.size());
  }
  const std::uint32_t blocks = (length + kBlock - 1) / kBlock;
  const auto entry = allocate(blocks);
  if (!entry) return false;

  setU32(*entry, kUrl);
  setU64(*entry + rModified, record.lastModified);
  setU64(*entry + rAccessed, record.lastAccess);
  setU64(*entry + rSize, record.size);
  setU32(*entry + rUnknown3, 0x60);
  setU32(*entry + rUrlOffset, urlAt);
  bytes_[*entry + rSubfolder] = record.directory;
  bytes_[*entry + rUnknown5] = 0x10;
  bytes_[*entry + rUnknown5 + 1] = 0x10;
  setU32(*entry + rLocalNameOffset, localAt);
  setU32(*entry + rType, record.type);
  setU32(*entry + rHeaderOffset, headerAt);
  setU32(*entry + rHeaderSize, static_cast<std::uint32_t>(record.headerInfo.size()));
  // The same packing is written to both date fields: the DOS date in the low half and the time in
  // the high half.
  setU32(*entry + rSyncDate, std::uint32_t(record.writeDate) | std::uint32_t(record.writeTime) << 16);
  setU32(*entry + rHitRate, 1);
  setU32(*entry + rWriteDate, std::uint32_t(record.writeDate) | std::uint32_t(record.writeTime) << 16);
  // No terminator is copied: allocate zeroed the blocks, and the + 1 in the layout leaves a zero
  // byte after each string.
  std::memcpy(bytes_.data() + *entry + urlAt, record.url.data(), record.url.size());
  if (localAt) std::memcpy(bytes_.data() + *entry + localAt, record.localName.data(), record.localName.size());
  if (headerAt) std::memcpy(bytes_.data() + *entry + headerAt, record.headerInfo.data(), record.headerInfo.size());

  if (!insertSlot(record.url, *entry)) {
    freeRecord(*entry);
    return false;
  }
  // A directory past the stated count, kNoSubfolder by default, counts toward no folder, matching
  // freeRecord.
  if (record.directory < std::min(u32(hSubfolderCount), kMaxSubfolders)) {
    const std::size_t files = hSubfolders + std::size_t(record.directory) * 12;
    setU32(files, u32(files) + 1);
  }
  const std::size_t usage = (record.type & cacheentry::Sticky) ? hExemptUsage : hCacheUsage;
  // The size goes to the same counter that freeRecord later debits, chosen by the Sticky bit.
  setU64(usage, u64(usage) + record.size);
  ++live_;
  return true;
}

UrlCacheIndex UrlCacheIndex::create(Format format, const std::vector<std::string>& subfolders) {
  UrlCacheIndex index;
  index.format_ = format;
  // 0x8000 zero bytes: an empty bitmap, no leaked records, zero usage and no first table yet.
  index.bytes_.assign(fileSizeFor(kMinBlocks), 0);
  const char* signature = format == Format::Windows ? kWindowsSignature : kWineSignature;
  // No NUL is copied; the zero byte after the signature ends it.
  std::memcpy(index.bytes_.data(), signature, std::strlen(signature));
  index.setU32(hFileSize, fileSizeFor(kMinBlocks));
  index.setU32(hCapacity, kMinBlocks);
  index.setU64(hCacheLimit, kDefaultCacheLimit);
  const std::uint32_t count = std::min<std::uint32_t>(static_cast<std::uint32_t>(subfolders.size()), kMaxSubfolders);
  index.setU32(hSubfolderCount, count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string& name = subfolders[i];
    // Names longer than 8 bytes are cut to 8; shorter ones keep the zero padding.
    std::memcpy(index.bytes_.data() + hSubfolders + i * 12 + 4, name.data(),
                std::min<std::size_t>(name.size(), kSubfolderNameLength));
  }
  (void)index.newHashTable();
  return index;
}

}  // namespace pgv::platform
