// Type libraries in PE images and on their own.
//
// Layouts read here (all little-endian):
//  - PE: "MZ", the new header's offset at 0x3C; "PE\0\0", the file header (section count
//    at +6, optional header size at +20), the optional header (magic 0x10B or 0x20B; the
//    resource directory is data directory 2), the section table (40 bytes a section).
//    The resource tree has three levels (type, name, language) of 16-byte directories
//    followed by 8-byte entries; a name with the high bit set is an offset to a counted
//    UTF-16 string, an offset with the high bit set leads to the next directory; a leaf
//    is a 16-byte data entry whose first field is an RVA.
//  - MSFT: a 0x54-byte header ("MSFT", ..., the LIBID's offset in the GUID table at +8,
//    varflags at +0x14, the type-info count at +0x20); 4 more bytes when varflags has
//    0x100 (a help DLL); one 4-byte offset per type info; then the segment directory of
//    15 entries (offset, length, -1, 0x0F), of which entry 5 is the GUID table.
//  - SLTG: a 0x24-byte header ("SLTG", block count at +4, first block at +0x0A), block
//    entries of 8 bytes (length, index-string offset, next), "\1CompObj\0dir\0", index
//    strings of 11 bytes, 9 padding bytes, then the blocks; following the chain from
//    the first block, the last one is the library block (magic 0x51CC), which holds the
//    LIBID after its counted strings.

#include "platform/common/TypeLibImage.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <utility>

namespace pgv::platform {
namespace {

constexpr std::uint32_t kMsftSignature = 0x5446534D;  // "MSFT"
constexpr std::uint32_t kSltgSignature = 0x47544C53;  // "SLTG"
constexpr std::uint16_t kSltgLibraryBlock = 0x51CC;
constexpr std::uint32_t kHelpDllFlag = 0x100;
constexpr std::uint64_t kMsftHeaderSize = 0x54;
constexpr std::uint64_t kSegmentEntrySize = 16;
constexpr int kGuidTableSegment = 5;
constexpr std::uint64_t kGuidSize = 16;

// Reads little-endian fields and remembers the first failure.
class Reader {
 public:
  explicit Reader(ByteSource& file) : file_(file) {}

  std::uint8_t u8(std::uint64_t at) { return static_cast<std::uint8_t>(field(at, 1)); }
  std::uint16_t u16(std::uint64_t at) { return static_cast<std::uint16_t>(field(at, 2)); }
  std::uint32_t u32(std::uint64_t at) { return static_cast<std::uint32_t>(field(at, 4)); }
  bool bytes(std::uint64_t at, void* out, std::size_t count) {
    if (ok_ && !file_.read(at, out, count)) ok_ = false;
    return ok_;
  }
  bool ok() const { return ok_; }
  std::uint64_t size() const { return file_.size(); }

 private:
  std::uint64_t field(std::uint64_t at, std::size_t width) {
    std::uint8_t raw[4] = {};
    if (!bytes(at, raw, width)) return 0;
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = (value << 8) | raw[i];
    return value;
  }

  ByteSource& file_;
  bool ok_ = true;
};

// The window [offset, offset + length) of the file, checked once.
bool inside(std::uint64_t offset, std::uint64_t length, std::uint64_t limit) {
  return offset <= limit && length <= limit - offset;
}

std::optional<GuidBytes> guidAt(Reader& in, std::uint64_t at) {
  GuidBytes guid{};
  if (!in.bytes(at, guid.data(), guid.size())) return std::nullopt;
  return guid;
}

// ---- MSFT ----------------------------------------------------------------------------

std::optional<GuidBytes> msftGuid(Reader& in, std::uint64_t start, std::uint64_t length) {
  if (length < kMsftHeaderSize) return std::nullopt;
  const auto libidOffset = static_cast<std::int32_t>(in.u32(start + 0x08));
  const std::uint32_t varflags = in.u32(start + 0x14);
  const std::uint32_t typeInfoCount = in.u32(start + 0x20);
  if (!in.ok() || typeInfoCount > length / 4) return std::nullopt;
  const std::uint64_t directory =
      kMsftHeaderSize + ((varflags & kHelpDllFlag) ? 4 : 0) + std::uint64_t{typeInfoCount} * 4;
  if (!inside(directory, 15 * kSegmentEntrySize, length)) return std::nullopt;
  // The segment directory's marks, which the system's own loader checks too.
  if (in.u32(start + directory + 12) != 0x0F || in.u32(start + directory + kSegmentEntrySize + 12) != 0x0F) {
    return std::nullopt;
  }
  const std::uint64_t guidTable = directory + kGuidTableSegment * kSegmentEntrySize;
  const std::uint32_t tableOffset = in.u32(start + guidTable);
  const std::uint32_t tableLength = in.u32(start + guidTable + 4);
  if (!in.ok()) return std::nullopt;
  // A library without a LIBID reports the null GUID, as the system's loader does.
  if (libidOffset < 0) return GuidBytes{};
  if (!inside(tableOffset, tableLength, length) ||
      !inside(static_cast<std::uint64_t>(libidOffset), kGuidSize, tableLength)) {
    return std::nullopt;
  }
  return guidAt(in, start + tableOffset + static_cast<std::uint64_t>(libidOffset));
}

// ---- SLTG ----------------------------------------------------------------------------

// Skips a counted string of the library block (0xFFFF: none) at start + at; false past
// the end of the image.
bool skipCountedString(Reader& in, std::uint64_t start, std::uint64_t& at, std::uint64_t end) {
  if (!inside(at, 2, end)) return false;
  const std::uint16_t count = in.u16(start + at);
  at += 2;
  if (count == 0xFFFF) return in.ok();
  at += count;
  return in.ok() && at <= end;
}

std::optional<GuidBytes> sltgGuid(Reader& in, std::uint64_t start, std::uint64_t length) {
  constexpr std::uint64_t kHeaderSize = 0x24;
  constexpr std::uint64_t kBlockEntrySize = 8;
  constexpr std::uint64_t kMagicSize = 13;  // "\1CompObj\0dir\0"
  constexpr std::uint64_t kIndexSize = 11;
  constexpr std::uint64_t kPadSize = 9;
  if (length < kHeaderSize) return std::nullopt;
  const std::uint16_t fileBlocks = in.u16(start + 4);
  const std::uint16_t firstBlock = in.u16(start + 0x0A);
  if (!in.ok() || fileBlocks < 2 || firstBlock < 1 || firstBlock > fileBlocks - 1) return std::nullopt;
  const std::uint64_t blockCount = fileBlocks - 1u;
  const std::uint64_t magic = kHeaderSize + blockCount * kBlockEntrySize;
  if (!inside(magic, kMagicSize, length)) return std::nullopt;
  char marks[kMagicSize];
  if (!in.bytes(start + magic, marks, sizeof marks) || std::memcmp(marks + 1, "CompObj\0dir\0", 12) != 0) {
    return std::nullopt;
  }
  std::uint64_t block = magic + kMagicSize + (blockCount - 1) * kIndexSize + kPadSize;
  // Follow the chain to its last block; a chain longer than the block count loops.
  std::uint64_t entry = firstBlock - 1u;
  for (std::uint64_t steps = 0;; ++steps) {
    if (steps >= blockCount) return std::nullopt;
    const std::uint64_t at = start + kHeaderSize + entry * kBlockEntrySize;
    const std::uint32_t blockLength = in.u32(at);
    const std::uint16_t next = in.u16(at + 6);
    if (!in.ok()) return std::nullopt;
    if (next == 0) break;
    if (next > blockCount) return std::nullopt;
    block += blockLength;
    if (block > length) return std::nullopt;
    entry = next - 1u;
  }
  // The library block: magic, two words, a word-counted skip, two counted strings, the
  // help context, syskind, lcid, a reserved double word, flags, the version, the LIBID.
  if (!inside(block, 8, length) || in.u16(start + block) != kSltgLibraryBlock) return std::nullopt;
  std::uint64_t at = block + 6;
  const std::uint16_t reserved = in.u16(start + at);
  if (reserved != 0xFFFF) at += reserved;
  at += 2;
  if (!in.ok() || !skipCountedString(in, start, at, length) || !skipCountedString(in, start, at, length)) return std::nullopt;
  at += 4 + 2 + 2 + 4 + 2 + 2 + 2;
  if (!inside(at, kGuidSize, length)) return std::nullopt;
  return guidAt(in, start + at);
}

// ---- PE ------------------------------------------------------------------------------

struct Section {
  std::uint32_t virtualAddress = 0;
  std::uint32_t virtualSize = 0;
  std::uint32_t rawSize = 0;
  std::uint32_t rawOffset = 0;
};

class PeImage {
 public:
  explicit PeImage(Reader& in) : in_(in) {}

  // Reads the headers; false when the file is no PE image.
  bool load() {
    if (in_.size() < 0x40 || in_.u16(0) != 0x5A4D) return false;  // "MZ"
    const std::uint64_t pe = in_.u32(0x3C);
    if (!in_.ok() || !inside(pe, 24, in_.size()) || in_.u32(pe) != 0x00004550) return false;  // "PE\0\0"
    const std::uint16_t sectionCount = in_.u16(pe + 6);
    const std::uint16_t optionalSize = in_.u16(pe + 20);
    const std::uint64_t optional = pe + 24;
    const std::uint16_t magic = in_.u16(optional);
    std::uint64_t countField = 0;
    if (magic == 0x10B) countField = 92;
    else if (magic == 0x20B) countField = 108;
    else return false;
    if (!in_.ok() || countField + 4 + 3 * 8 > optionalSize) return false;
    const std::uint32_t directories = in_.u32(optional + countField);
    if (directories < 3) return false;
    resourceRva_ = in_.u32(optional + countField + 4 + 2 * 8);
    const std::uint64_t table = optional + optionalSize;
    if (!in_.ok() || sectionCount > kMaxSections || !inside(table, std::uint64_t{sectionCount} * 40, in_.size())) {
      return false;
    }
    for (std::uint16_t i = 0; i < sectionCount; ++i) {
      const std::uint64_t at = table + std::uint64_t{i} * 40;
      Section& s = sections_[i];
      s.virtualSize = in_.u32(at + 8);
      s.virtualAddress = in_.u32(at + 12);
      s.rawSize = in_.u32(at + 16);
      s.rawOffset = in_.u32(at + 20);
    }
    sectionCount_ = sectionCount;
    return in_.ok() && resourceRva_ != 0;
  }

  // The file offset of length bytes at rva, all inside one section's data and the file.
  std::optional<std::uint64_t> offsetOf(std::uint64_t rva, std::uint64_t length) const {
    for (std::uint16_t i = 0; i < sectionCount_; ++i) {
      const Section& s = sections_[i];
      const std::uint64_t extent = std::max(s.virtualSize, s.rawSize);
      if (rva < s.virtualAddress || rva - s.virtualAddress >= extent) continue;
      // Only what the file holds of the section can be read.
      const std::uint64_t into = rva - s.virtualAddress;
      if (!inside(into, length, s.rawSize)) return std::nullopt;
      const std::uint64_t offset = std::uint64_t{s.rawOffset} + into;
      if (!inside(offset, length, in_.size())) return std::nullopt;
      return offset;
    }
    return std::nullopt;
  }

  // The TYPELIB resource named 1: its file offset and length.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> typeLibResource() {
    const auto root = offsetOf(resourceRva_, 16);
    if (!root) return std::nullopt;
    // Every directory must lie inside the resource section's data.
    const auto base = *root;
    const std::uint64_t limit = sectionLimit(resourceRva_);
    const auto types = findEntry(base, 0, limit, [&](std::uint32_t name) { return isTypeLibName(base, limit, name); });
    if (!types || !(*types & 0x80000000u)) return std::nullopt;
    const auto names = findEntry(base, *types & 0x7FFFFFFFu, limit, [](std::uint32_t name) { return name == 1; });
    if (!names || !(*names & 0x80000000u)) return std::nullopt;
    const auto language = pickLanguage(base, *names & 0x7FFFFFFFu, limit);
    if (!language || (*language & 0x80000000u)) return std::nullopt;
    const std::uint64_t dataEntry = *language;
    if (!inside(dataEntry, 16, limit)) return std::nullopt;
    const std::uint32_t dataRva = in_.u32(base + dataEntry);
    const std::uint32_t dataSize = in_.u32(base + dataEntry + 4);
    if (!in_.ok()) return std::nullopt;
    const auto data = offsetOf(dataRva, dataSize);
    if (!data) return std::nullopt;
    return std::make_pair(*data, std::uint64_t{dataSize});
  }

 private:
  static constexpr std::uint16_t kMaxSections = 96;  // the loader's own limit

  // How many bytes of the resource section follow its start, as the file holds them.
  std::uint64_t sectionLimit(std::uint64_t rva) const {
    for (std::uint16_t i = 0; i < sectionCount_; ++i) {
      const Section& s = sections_[i];
      if (rva >= s.virtualAddress && rva - s.virtualAddress < s.rawSize) {
        const std::uint64_t fromStart = s.rawSize - (rva - s.virtualAddress);
        const std::uint64_t inFile = in_.size() - std::min<std::uint64_t>(in_.size(), s.rawOffset + (rva - s.virtualAddress));
        return std::min(fromStart, inFile);
      }
    }
    return 0;
  }

  // The offset field of the first entry of the directory at dir whose name matches.
  template <class Match>
  std::optional<std::uint32_t> findEntry(std::uint64_t base, std::uint64_t dir, std::uint64_t limit, Match&& match) {
    if (!inside(dir, 16, limit)) return std::nullopt;
    const std::uint64_t count = std::uint64_t{in_.u16(base + dir + 12)} + in_.u16(base + dir + 14);
    if (!in_.ok() || !inside(dir + 16, count * 8, limit)) return std::nullopt;
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t at = base + dir + 16 + i * 8;
      const std::uint32_t name = in_.u32(at);
      const std::uint32_t offset = in_.u32(at + 4);
      if (!in_.ok()) return std::nullopt;
      if (match(name)) return offset;
    }
    return std::nullopt;
  }

  // The language neutral entry, else the first.
  std::optional<std::uint32_t> pickLanguage(std::uint64_t base, std::uint64_t dir, std::uint64_t limit) {
    if (auto neutral = findEntry(base, dir, limit, [](std::uint32_t name) { return name == 0; })) return neutral;
    return findEntry(base, dir, limit, [](std::uint32_t) { return true; });
  }

  // A named entry whose name is "TYPELIB" (the loader compares names without regard to case).
  bool isTypeLibName(std::uint64_t base, std::uint64_t limit, std::uint32_t name) {
    if (!(name & 0x80000000u)) return false;
    const std::uint64_t at = name & 0x7FFFFFFFu;
    static constexpr char kName[] = "TYPELIB";
    constexpr std::uint64_t kLength = sizeof kName - 1;
    if (!inside(at, 2 + kLength * 2, limit) || in_.u16(base + at) != kLength) return false;
    for (std::uint64_t i = 0; i < kLength; ++i) {
      std::uint16_t c = in_.u16(base + at + 2 + i * 2);
      if (c >= 'a' && c <= 'z') c = static_cast<std::uint16_t>(c - 'a' + 'A');
      if (c != static_cast<std::uint16_t>(kName[i])) return false;
    }
    return in_.ok();
  }

  Reader& in_;
  std::uint32_t resourceRva_ = 0;
  std::array<Section, kMaxSections> sections_{};
  std::uint16_t sectionCount_ = 0;
};

}  // namespace

bool MemoryBytes::read(std::uint64_t offset, void* out, std::size_t count) {
  if (!inside(offset, count, bytes_.size())) return false;
  if (count) std::memcpy(out, bytes_.data() + offset, count);
  return true;
}

std::string guidRegistryForm(const GuidBytes& g) {
  char text[39];
  std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g[3], g[2],
                g[1], g[0], g[5], g[4], g[7], g[6], g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
  return text;
}

std::optional<GuidBytes> readLibraryImageGuid(ByteSource& file, std::uint64_t offset, std::uint64_t length) {
  if (!inside(offset, length, file.size()) || length < 4) return std::nullopt;
  Reader in(file);
  const std::uint32_t signature = in.u32(offset);
  if (!in.ok()) return std::nullopt;
  if (signature == kMsftSignature) return msftGuid(in, offset, length);
  if (signature == kSltgSignature) return sltgGuid(in, offset, length);
  return std::nullopt;
}

std::optional<GuidBytes> readTypeLibGuid(ByteSource& file) {
  Reader in(file);
  PeImage pe(in);
  if (pe.load()) {
    const auto resource = pe.typeLibResource();
    if (!resource) return std::nullopt;
    return readLibraryImageGuid(file, resource->first, resource->second);
  }
  return readLibraryImageGuid(file, 0, file.size());
}

}  // namespace pgv::platform
