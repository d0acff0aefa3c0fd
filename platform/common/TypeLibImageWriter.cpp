// Writes the layouts that TypeLibImage.cpp reads; see there for the field offsets.

#include "platform/common/TypeLibImageWriter.h"

#include <string_view>

namespace pgv::platform {
namespace {

class Bytes {
 public:
  explicit Bytes(std::vector<std::uint8_t>& out) : out_(out) {}
  void u16(std::uint16_t v) { put(v, 2); }
  void u32(std::uint32_t v) { put(v, 4); }
  void u64(std::uint64_t v) { put(v, 8); }
  void raw(const std::uint8_t* data, std::size_t size) { out_.insert(out_.end(), data, data + size); }
  void zeros(std::size_t count) { out_.insert(out_.end(), count, 0); }
  void padTo(std::size_t size) {
    if (out_.size() < size) zeros(size - out_.size());
  }
  std::size_t size() const { return out_.size(); }

 private:
  void put(std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  std::vector<std::uint8_t>& out_;
};

constexpr std::size_t align(std::size_t value, std::size_t to) { return (value + to - 1) / to * to; }

}  // namespace

GuidBytes makeGuid(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3,
                   const std::array<std::uint8_t, 8>& data4) {
  GuidBytes g{};
  for (int i = 0; i < 4; ++i) g[i] = static_cast<std::uint8_t>(data1 >> (8 * i));
  g[4] = static_cast<std::uint8_t>(data2);
  g[5] = static_cast<std::uint8_t>(data2 >> 8);
  g[6] = static_cast<std::uint8_t>(data3);
  g[7] = static_cast<std::uint8_t>(data3 >> 8);
  for (int i = 0; i < 8; ++i) g[8 + i] = data4[i];
  return g;
}

std::vector<std::uint8_t> msftLibraryImage(const GuidBytes& libid, std::uint16_t major, std::uint16_t minor) {
  constexpr std::uint32_t kHeaderSize = 0x54;
  constexpr std::uint32_t kSegments = 15;
  constexpr std::uint32_t kGuidTable = kHeaderSize + kSegments * 16;
  constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::vector<std::uint8_t> image;
  Bytes out(image);
  out.u32(0x5446534D);                         // "MSFT"
  out.u32(0x00010002);                         // format version
  out.u32(0);                                  // the LIBID: entry 0 of the GUID table
  out.u32(0);                                  // lcid
  out.u32(0);                                  // lcid of the library's texts
  out.u32(0x41);                               // varflags: SYS_WIN32
  out.u32(major | (std::uint32_t{minor} << 16));  // version
  out.u32(0);                                  // library flags
  out.u32(0);                                  // no type infos
  out.u32(kNone);                              // help string
  out.u32(0);                                  // help string context
  out.u32(0);                                  // help context
  out.u32(0);                                  // names
  out.u32(0);                                  // name characters
  out.u32(kNone);                              // library name
  out.u32(kNone);                              // help file
  out.u32(kNone);                              // custom data
  out.u32(0x20);                               // GUID hash size
  out.u32(0x80);                               // name hash size
  out.u32(kNone);                              // no IDispatch reference
  out.u32(0);                                  // no imports
  for (std::uint32_t segment = 0; segment < kSegments; ++segment) {
    const bool guids = segment == 5;
    out.u32(guids ? kGuidTable : kNone);
    out.u32(guids ? 24 : 0);
    out.u32(kNone);
    out.u32(0x0F);
  }
  out.raw(libid.data(), libid.size());
  out.u32(kNone);  // hreftype
  out.u32(kNone);  // next in the hash chain
  return image;
}

std::vector<std::uint8_t> peImageWithTypeLib(const std::vector<std::uint8_t>& library, PeKind kind) {
  const bool plus = kind == PeKind::Pe32Plus;
  constexpr std::uint32_t kFileAlignment = 0x200;
  constexpr std::uint32_t kSectionAlignment = 0x1000;
  constexpr std::uint32_t kResourceRva = 0x1000;
  constexpr std::uint32_t kDataAt = 0x68;  // after the three directories, the data entry and the name
  const std::uint32_t resourceSize = kDataAt + static_cast<std::uint32_t>(library.size());
  const std::uint32_t rawSize = static_cast<std::uint32_t>(align(resourceSize, kFileAlignment));
  const std::uint16_t optionalSize = plus ? 0xF0 : 0xE0;

  std::vector<std::uint8_t> image;
  Bytes out(image);
  // DOS header: the signature and the offset of the PE header.
  out.u16(0x5A4D);
  out.padTo(0x3C);
  out.u32(0x40);
  // PE signature and file header.
  out.u32(0x00004550);
  out.u16(plus ? 0x8664 : 0x014C);  // machine
  out.u16(1);                       // sections
  out.u32(0);                       // time stamp
  out.u32(0);
  out.u32(0);
  out.u16(optionalSize);
  out.u16(plus ? 0x2022 : 0x2102);  // executable image, DLL (32-bit machine / large addresses)
  // Optional header.
  out.u16(plus ? 0x20B : 0x10B);
  out.u16(0x0001);  // linker version
  out.u32(0);       // code size
  out.u32(rawSize);  // initialised data
  out.u32(0);
  out.u32(0);  // no entry point
  out.u32(kResourceRva);
  if (plus) {
    out.u64(0x180000000ull);
  } else {
    out.u32(kResourceRva);
    out.u32(0x10000000);
  }
  out.u32(kSectionAlignment);
  out.u32(kFileAlignment);
  out.u16(4);  // OS version
  out.u16(0);
  out.u16(0);  // image version
  out.u16(0);
  out.u16(4);  // subsystem version
  out.u16(0);
  out.u32(0);
  out.u32(static_cast<std::uint32_t>(kResourceRva + align(resourceSize, kSectionAlignment)));  // image size
  out.u32(kFileAlignment);  // headers size
  out.u32(0);               // checksum
  out.u16(2);               // GUI subsystem
  out.u16(0);
  for (std::uint64_t size : {0x100000ull, 0x1000ull, 0x100000ull, 0x1000ull}) {
    if (plus) out.u64(size);
    else out.u32(static_cast<std::uint32_t>(size));
  }
  out.u32(0);   // loader flags
  out.u32(16);  // data directories
  for (int i = 0; i < 16; ++i) {
    out.u32(i == 2 ? kResourceRva : 0);
    out.u32(i == 2 ? resourceSize : 0);
  }
  // The one section.
  static constexpr std::uint8_t kName[8] = {'.', 'r', 's', 'r', 'c', 0, 0, 0};
  out.raw(kName, sizeof kName);
  out.u32(resourceSize);
  out.u32(kResourceRva);
  out.u32(rawSize);
  out.u32(kFileAlignment);
  out.zeros(12);
  out.u32(0x40000040);  // initialised data, readable
  out.padTo(kFileAlignment);

  // The resource tree: type "TYPELIB" -> name 1 -> language neutral -> data.
  auto directory = [&](std::uint16_t named, std::uint16_t ids) {
    out.zeros(12);
    out.u16(named);
    out.u16(ids);
  };
  directory(1, 0);
  out.u32(0x80000000u | 0x58);  // the type's name
  out.u32(0x80000000u | 0x18);
  directory(0, 1);
  out.u32(1);
  out.u32(0x80000000u | 0x30);
  directory(0, 1);
  out.u32(0);
  out.u32(0x48);
  out.u32(kResourceRva + kDataAt);
  out.u32(static_cast<std::uint32_t>(library.size()));
  out.u32(0);
  out.u32(0);
  constexpr std::u16string_view kType = u"TYPELIB";
  out.u16(static_cast<std::uint16_t>(kType.size()));
  for (char16_t c : kType) out.u16(c);
  out.padTo(kFileAlignment + kDataAt);
  out.raw(library.data(), library.size());
  out.padTo(kFileAlignment + rawSize);
  return image;
}

}  // namespace pgv::platform
