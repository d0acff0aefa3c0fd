// The project's own reader of type libraries: real files from Wine, the forms the
// system's loader accepts (PE32, PE32+, bare MSFT, SLTG), and damaged files, which must
// fail without reading past the end or looping (the sanitizer build runs these too).

#include "platform/common/TypeLibImage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "platform/common/TypeLibImageWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestMachine.h"

namespace pgv::platform {
namespace {

// Tests the reader that pulls a type library's LIBID out of raw bytes. Each test builds or loads
// bytes and passes them through libidOf, which wraps them in MemoryBytes, calls readTypeLibGuid
// and turns the GUID into its registry text, or gives nullopt on failure. Valid inputs come from
// msftLibraryImage and peImageWithTypeLib, or from the local sltgLibrary. Damaged inputs are
// copies of these with bytes overwritten by putU16/putU32 or cut short. The last test goes through
// a TestMachine's TypeLibReader instead, so that Windows paths and host file types are covered
// too.
const GuidBytes kLibid = makeGuid(0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF});
const char* const kLibidText = "{12345678-9ABC-DEF0-0123-456789ABCDEF}";

// Every test checks this one value, so an empty optional is the only way failure is seen: a wrong
// GUID and a refused file look different only here.
std::optional<std::string> libidOf(const std::vector<std::uint8_t>& bytes) {
  MemoryBytes source(bytes);
  const auto guid = readTypeLibGuid(source);
  if (!guid) return std::nullopt;
  return guidRegistryForm(*guid);
}

// Reads the whole host file as bytes; a file that cannot be opened yields an empty vector, which
// libidOf is expected to reject.
std::vector<std::uint8_t> hostBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes little-endian, as the formats here store their fields. at() throws on an offset past the
// end, so a wrong offset in a damage case fails the test instead of writing outside the buffer.
void putU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}
void putU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  for (int i = 0; i < 2; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

// An SLTG library written from its description: header ("SLTG", block count, first
// block), block entries (length, index-string offset, next), "\1CompObj\0dir\0", one
// 11-byte index string per type info, 9 padding bytes, the blocks in file order; the
// library block (magic 0x51CC) is the last in the chain and ends with the LIBID.
// filler blocks come first in the chain.
std::vector<std::uint8_t> sltgLibrary(const GuidBytes& libid, int fillerBlocks) {
  // 34 bytes of fields plus the 16-byte LIBID make this block 50 bytes long; the damage case
  // "library block magic" relies on that count to find its first byte at size() - 50.
  std::vector<std::uint8_t> lib = {0xCC, 0x51, 0x03, 0x00, 0x00, 0x00,  // magic, reserved, name
                                   0xFF, 0xFF,                          // no reserved string
                                   0x04, 0x00, 'D',  'o',  'c',  's',   // help string
                                   0xFF, 0xFF,                          // no help file
                                   0,    0,    0,    0,                 // help context
                                   0x01, 0x00, 0x09, 0x04,              // syskind, lcid
                                   0,    0,    0,    0,                 // reserved
                                   0,    0,    0x02, 0x00, 0x01, 0x00};  // flags, version 2.1
  lib.insert(lib.end(), libid.begin(), libid.end());
  // With fillerBlocks = 2 there are 3 blocks and the header count is written as 4, one more than
  // the blocks. Entries 1 and 2 are 20-byte fillers linking to 2 and 3, and entry 3 is the library
  // with next 0.
  const int blocks = fillerBlocks + 1;
  std::vector<std::uint8_t> out(0x24, 0);
  // The "SLTG" magic, stored little-endian.
  putU32(out, 0, 0x47544C53);
  putU16(out, 4, static_cast<std::uint16_t>(blocks + 1));
  putU16(out, 6, 9);
  // The chain starts at block 1, the first entry.
  putU16(out, 0x0A, 1);
  for (int i = 0; i < blocks; ++i) {
    const bool last = i == blocks - 1;
    std::vector<std::uint8_t> entry(8, 0);
    putU32(entry, 0, last ? static_cast<std::uint32_t>(lib.size()) : 20);
    putU16(entry, 6, last ? 0 : static_cast<std::uint16_t>(i + 2));
    out.insert(out.end(), entry.begin(), entry.end());
  }
  // sizeof counts the closing null, so 13 bytes go in, ending in "dir\0".
  const char magic[] = "\1CompObj\0dir";
  out.insert(out.end(), magic, magic + sizeof magic);
  out.insert(out.end(), static_cast<std::size_t>(11 * fillerBlocks + 9), 'A');
  for (int i = 0; i < fillerBlocks; ++i) out.insert(out.end(), 20, 0x5A);
  out.insert(out.end(), lib.begin(), lib.end());
  return out;
}

// One LIBID, six containers: the SLTG cases include a chain where the library block is not first,
// so the reader must follow next links rather than take the first block.
TEST(TypeLibImage, ReadsEveryFormTheLoaderAccepts) {
  const auto msft = msftLibraryImage(kLibid, 1, 0);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"bare MSFT", msft},
      {"PE32 with MSFT", peImageWithTypeLib(msft, PeKind::Pe32)},
      {"PE32+ with MSFT", peImageWithTypeLib(msft, PeKind::Pe32Plus)},
      {"bare SLTG", sltgLibrary(kLibid, 0)},
      {"SLTG, library block third in the chain", sltgLibrary(kLibid, 2)},
      {"PE32 with SLTG", peImageWithTypeLib(sltgLibrary(kLibid, 1), PeKind::Pe32)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(libidOf(c.bytes), kLibidText);
  }
}

// Wine's own modules, with the LIBIDs that Wine's LoadTypeLibEx reports for them (the
// Wine tests compare every module live).
TEST(TypeLibImage, ReadsWinesModules) {
  // A fixed Debian/Ubuntu-style Wine path; the test is skipped, not failed, when stdole2.tlb is
  // absent there.
  const std::string dir = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/";
  if (!std::filesystem::exists(dir + "stdole2.tlb")) GTEST_SKIP() << "Wine's modules are not installed in " << dir;
  const std::pair<const char*, const char*> expected[] = {
      {"stdole2.tlb", "{00020430-0000-0000-C000-000000000046}"},
      {"stdole32.tlb", "{00020430-0000-0000-C000-000000000046}"},
      {"olepro32.dll", "{BEF6E001-A874-101A-8BBA-00AA00300CAB}"},
      {"msxml6.dll", "{F5078F18-C551-11D3-89B9-0000F81FE221}"},
      {"pstorec.dll", "{5A6F1EBD-2DB1-11D0-8C39-00C04FD9126B}"},
      {"mmcndmgr.dll", "{9EECDD85-B715-4188-8A72-61159ABDB8C4}"},
  };
  for (const auto& [file, libid] : expected) {
    SCOPED_TRACE(file);
    EXPECT_EQ(libidOf(hostBytes(dir + file)), libid);
  }
  // A module without a type library.
  EXPECT_EQ(libidOf(hostBytes(dir + "kernel32.dll")), std::nullopt);
}

// Every prefix shorter than the library's last byte must give nullopt. Prefixes past that point
// only drop trailing padding and may still succeed, so they are not tried.
TEST(TypeLibImage, EveryTruncationFailsCleanly) {
  for (PeKind kind : {PeKind::Pe32, PeKind::Pe32Plus}) {
    const auto whole = peImageWithTypeLib(msftLibraryImage(kLibid, 1, 0), kind);
    // The image ends with section padding; the library's last byte is what counts.
    const std::size_t needed = 0x200 + 0x68 + msftLibraryImage(kLibid, 1, 0).size();
    for (std::size_t length = 0; length < needed; ++length) {
      const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
      ASSERT_EQ(libidOf(cut), std::nullopt) << "cut at " << length;
    }
  }
  const auto sltg = sltgLibrary(kLibid, 2);
  // For SLTG the library block sits at the very end, so every strict prefix must fail.
  for (std::size_t length = 0; length < sltg.size(); ++length) {
    ASSERT_EQ(libidOf({sltg.begin(), sltg.begin() + static_cast<std::ptrdiff_t>(length)}), std::nullopt) << length;
  }
}

TEST(TypeLibImage, DamagedFilesFail) {
  const auto msft = msftLibraryImage(kLibid, 1, 0);
  const auto pe = peImageWithTypeLib(msft, PeKind::Pe32);
  // Offsets into the PE32 image: 0x40 is where the PE signature sits, the optional header follows
  // the 4-byte signature and the 20-byte file header, and the section table follows a 0xE0-byte
  // PE32 optional header.
  constexpr std::size_t kPe = 0x40, kOptional = kPe + 24, kSection = kOptional + 0xE0, kRsrc = 0x200;
  constexpr std::size_t kLibrary = kRsrc + 0x68;
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    bool pe = true;  // else the bare MSFT image is damaged
  };
  // By PE layout, 0x3C holds the PE header offset, kPe + 6 the section count, kSection + 20 the
  // section's raw data pointer, and kOptional + 96 + 16 the resource directory's RVA.
  const Case cases[] = {
      {"PE header offset past the end", [](auto& b) { putU32(b, 0x3C, 0x7FFFFFF0); }},
      {"unknown optional header", [](auto& b) { putU16(b, kOptional, 0x999); }},
      {"section data past the end", [](auto& b) { putU32(b, kSection + 20, 0xFFFFFF00); }},
      {"huge section count", [](auto& b) { putU16(b, kPe + 6, 0xFFFF); }},
      {"resource directory outside every section", [](auto& b) { putU32(b, kOptional + 96 + 16, 0x9000); }},
      {"resource data past the end", [](auto& b) { putU32(b, kRsrc + 0x48, 0x7FFFFF00u); }},
      {"resource data longer than the section", [](auto& b) { putU32(b, kRsrc + 0x4C, 0x7FFFFFFF); }},
      {"entry count past the section", [](auto& b) { putU16(b, kRsrc + 12, 0xFFFF); }},
      {"type name offset past the section", [](auto& b) { putU32(b, kRsrc + 16, 0x80000000u | 0x7FFFFFF0); }},
      {"name level loops to the root", [](auto& b) { putU32(b, kRsrc + 0x18 + 20, 0x80000000u); }},
      {"language level loops to itself", [](auto& b) { putU32(b, kRsrc + 0x30 + 20, 0x80000030u); }},
      {"leaf at the type level", [](auto& b) { putU32(b, kRsrc + 20, 0x48); }},
      {"no resource named 1", [](auto& b) { putU32(b, kRsrc + 0x18 + 16, 2); }},
      {"resource of another type", [](auto& b) { b.at(kRsrc + 0x5A) = 'X'; }},
      {"resource is no library", [](auto& b) { b.at(kLibrary) = 'X'; }},
      {"segment directory mark", [](auto& b) { putU32(b, kLibrary + 0x54 + 12, 0); }},
      {"huge type-info count", [](auto& b) { putU32(b, kLibrary + 0x20, 0x7FFFFFFF); }},
      {"LIBID past the GUID table", [](auto& b) { putU32(b, 8, 24); }, false},
      {"GUID table past the end", [](auto& b) { putU32(b, 0x54 + 5 * 16, 0x7FFFFFF0); }, false},
      {"GUID table length wraps", [](auto& b) { putU32(b, 0x54 + 5 * 16 + 4, 0xFFFFFFF0); }, false},
  };
  // The undamaged image must read correctly first, or every nullopt below would prove nothing.
  ASSERT_EQ(libidOf(pe), kLibidText);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three cases marked false damage the bare MSFT image, whose offsets start at 0.
    auto bytes = c.pe ? pe : msft;
    c.damage(bytes);
    EXPECT_EQ(libidOf(bytes), std::nullopt);
  }

  const auto sltg = sltgLibrary(kLibid, 2);
  // The block entries start right after the 0x24-byte header; entry n (counting from 1) is at
  // entries + 8 * (n - 1).
  const std::size_t entries = 0x24;
  // "chain loops" points entry 2 at itself; entries + 3 * 8 + 1 is the 'C' of the CompObj mark
  // after the three entries.
  const Case sltgCases[] = {
      {"chain loops", [&](auto& b) { putU16(b, entries + 8 + 6, 2); }},
      {"chain points past the entries", [&](auto& b) { putU16(b, entries + 6, 9); }},
      {"block length past the end", [&](auto& b) { putU32(b, entries, 0xFFFFFFF0); }},
      {"first block 0", [&](auto& b) { putU16(b, 0x0A, 0); }},
      {"CompObj mark", [&](auto& b) { b.at(entries + 3 * 8 + 1) = 'X'; }},
      {"library block magic", [&](auto& b) { b.at(b.size() - 50) = 0; }},
  };
  ASSERT_EQ(libidOf(sltg), kLibidText);
  for (const Case& c : sltgCases) {
    SCOPED_TRACE(c.name);
    auto bytes = sltg;
    c.damage(bytes);
    EXPECT_EQ(libidOf(bytes), std::nullopt);
  }
}

// Random damage anywhere: whatever the result, never a read outside the bytes.
TEST(TypeLibImage, RandomDamageNeverReadsOutside) {
  // A fixed seed replays the same damage on every run, so a sanitizer report can be reproduced.
  std::mt19937 random(15);
  const std::vector<std::uint8_t> bases[] = {peImageWithTypeLib(msftLibraryImage(kLibid, 1, 0), PeKind::Pe32Plus),
                                             peImageWithTypeLib(sltgLibrary(kLibid, 2), PeKind::Pe32)};
  for (const auto& base : bases) {
    for (int round = 0; round < 3000; ++round) {
      auto bytes = base;
      // Each round overwrites one to four random bytes of a fresh copy; the result is ignored
      // because only reads outside the bytes count as failure, caught by the sanitizer build.
      for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips) {
        bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
      }
      (void)libidOf(bytes);
    }
  }
}

// The portable backend: Windows paths of a machine, files that are not regular files.
TEST(PortableTypeLibReader, OpensFilesOfTheMachine) {
  test::TestMachine machine;
  const auto dll = peImageWithTypeLib(msftLibraryImage(kLibid, 1, 0), PeKind::Pe32);
  test::writeHostFile(machine.hostC("App/Lib.dll"), std::string(dll.begin(), dll.end()));
  test::writeHostFile(machine.hostC("App/plain.dll"), "MZ not a library");
  std::filesystem::create_directories(machine.hostC("App/folder.dll"));
  ASSERT_EQ(::mkfifo(machine.hostC("App/pipe.dll").c_str(), 0600), 0);

  TypeLibReader& reader = machine.platform().typeLibReader();
  TypeLibInfo info;
  // The host file is App/Lib.dll, so opening it as app\LIB.DLL checks that Windows paths match
  // without regard to case; containingFile keeps the path as it was given.
  ASSERT_EQ(reader.open("C:\\app\\LIB.DLL", info), status::Success);
  EXPECT_EQ(info.containingFile, "C:\\app\\LIB.DLL");
  EXPECT_EQ(info.guid, kLibidText);
  // A missing file and a missing folder give different statuses. A folder, a FIFO and a
  // non-library file all give InvalidData, and opening the FIFO must not wait for a writer.
  const std::pair<const char*, Status> failures[] = {
      {"C:\\App\\missing.dll", status::FileNotFound},
      {"C:\\Nowhere\\x.dll", status::PathNotFound},
      {"C:\\App\\plain.dll", status::InvalidData},
      {"C:\\App\\folder.dll", status::InvalidData},
      {"C:\\App\\pipe.dll", status::InvalidData},  // never blocks on a pipe
  };
  for (const auto& [path, expected] : failures) {
    SCOPED_TRACE(path);
    EXPECT_EQ(reader.open(path, info), expected);
  }
}

}  // namespace
}  // namespace pgv::platform
