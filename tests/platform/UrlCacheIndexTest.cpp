// index.dat: round trips in both formats, edits that keep the file usable, a table of
// damaged files, and Debian's libmsiecf as an independent reader of what we write.

#include "platform/common/UrlCacheIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>

#include "tests/support/TempDir.h"

namespace pgv::platform {
namespace {

using Format = UrlCacheIndex::Format;

// Tests UrlCacheIndex by building indexes with create and add, writing them out through bytes, and
// reading them back with parse, so each check sees what a fresh reader of the written file would
// see. The helpers build records with predictable sizes and times and read or write little-endian
// words at fixed offsets, which lets tests inspect header counters and damage a file on purpose.
// Tests cover the signatures of both formats, removal and clearing that zero old bytes and keep
// the counters in step, growth past the minimum size, the hash key, and a table of corrupt files
// that parse must refuse with a matching message. A last test checks the written file with the
// msiecfexport tool and is skipped when that tool is missing.
UrlCacheRecord record(const std::string& url, const std::string& local = "", std::uint8_t folder = 0) {
  UrlCacheRecord r;
  r.url = url;
  r.localName = local;
  r.directory = local.empty() ? UrlCacheRecord::kNoSubfolder : folder;
  r.size = local.size() * 10;
  r.lastModified = 0x01D9000000000000ull;
  r.lastAccess = 0x01D9000000000001ull;
  return r;
}

// Collects URLs in the order records() yields them, so tests that do not fix that order compare
// the result as a set.
std::vector<std::string> urls(const UrlCacheIndex& index) {
  std::vector<std::string> out;
  for (const auto& r : index.records()) out.push_back(r.url);
  return out;
}

// A parse failure is recorded as a non-fatal failure, and an empty Windows index is returned so
// the calling test can go on to its remaining checks.
UrlCacheIndex reparse(const UrlCacheIndex& index) {
  std::string problem;
  auto again = UrlCacheIndex::parse(index.bytes(), problem);
  EXPECT_TRUE(again) << problem;
  return again ? std::move(*again) : UrlCacheIndex::create(Format::Windows, {});
}

// Reads four bytes at an offset as a little-endian word, lowest byte first; the caller must leave
// at least four bytes after the offset.
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
// Writes the word lowest byte first, the mirror of u32, so a value written with put32 reads back
// the same with u32.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Searches the raw file bytes, so it finds text that stays in freed blocks even when no record
// still points at it.
bool contains(const std::vector<std::uint8_t>& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

TEST(UrlCacheIndexTest, RoundTripKeepsRecordsAndSignatureInBothFormats) {
  // Both formats go through the same steps, so any difference in the results comes only from the
  // format passed to create.
  for (Format format : {Format::Windows, Format::Wine}) {
    SCOPED_TRACE(format == Format::Windows ? "Windows" : "Wine");
    auto index = UrlCacheIndex::create(format, {"AAAAAAAA", "BBBBBBBB", "CCCCCCCC", "DDDDDDDD"});
    ASSERT_TRUE(index.add(record("http://one.example/", "one[1].htm", 0)));
    ASSERT_TRUE(index.add(record("http://two.example/a/b.gif", "b[1].gif", 3)));
    // A record with no local name gets kNoSubfolder as its directory whatever folder argument is
    // given.
    ASSERT_TRUE(index.add(record("http://three.example/")));
    const auto again = reparse(index);
    EXPECT_EQ(again.format(), format);
    EXPECT_EQ(again.subfolders(), (std::vector<std::string>{"AAAAAAAA", "BBBBBBBB", "CCCCCCCC", "DDDDDDDD"}));
    const auto listed = urls(again);
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
              (std::set<std::string>{"http://one.example/", "http://two.example/a/b.gif", "http://three.example/"}));
    const auto two = again.find("http://two.example/a/b.gif");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->localName, "b[1].gif");
    EXPECT_EQ(two->directory, 3);
    // The size comes from record(): ten times the length of the local name, so "b[1].gif" with 8
    // characters gives 80.
    EXPECT_EQ(two->size, 80u);
    EXPECT_EQ(two->lastAccess, 0x01D9000000000001ull);
    // Reading the bytes as a C string stops at the first zero byte, so this passes only if the
    // signature is followed by a zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.bytes().data())),
              format == Format::Windows ? "Client UrlCache MMF Ver 5.2" : "WINE URLCache Ver 0.2012001");
    // Three small records fit in a file of the minimum size, so the written file is exactly
    // kMinimumSize bytes.
    EXPECT_EQ(again.bytes().size(), UrlCacheIndex::kMinimumSize);
  }
}

TEST(UrlCacheIndexTest, RemoveAndClearLeaveAValidFileWithoutTheRemovedUrls) {
  auto index = UrlCacheIndex::create(Format::Windows, {"AAAAAAAA"});
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(index.add(record("http://site" + std::to_string(i) + ".example/", "f" + std::to_string(i) + ".htm")));
  }
  // Taken before any removal, so the check below shows that remove hands blocks back and does not
  // only unlink the record.
  const std::uint32_t blocksBefore = u32(index.bytes(), 0x28);
  EXPECT_TRUE(index.remove("http://site7.example/"));
  // A second removal of the same URL and the removal of an unknown URL both report false rather
  // than failing.
  EXPECT_FALSE(index.remove("http://site7.example/"));
  EXPECT_FALSE(index.remove("http://never.example/"));
  EXPECT_LT(u32(index.bytes(), 0x28), blocksBefore);
  EXPECT_FALSE(contains(index.bytes(), "site7.example"));  // zeroed, not merely unlinked
  // Reparsing checks the edited bytes themselves, not only the index object that was changed in
  // memory.
  auto again = reparse(index);
  EXPECT_EQ(again.size(), 19u);
  EXPECT_FALSE(again.find("http://site7.example/"));
  EXPECT_EQ(u32(again.bytes(), 0x4C), 19u);  // files counted in the subfolder

  // clear works on the reparsed copy, so it starts from a file that was read back rather than one
  // built in memory.
  again.clear();
  const auto empty = reparse(again);
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_FALSE(contains(empty.bytes(), "example"));
  EXPECT_EQ(u32(empty.bytes(), 0x28), 0x20u);  // the hash table alone
  EXPECT_EQ(u32(empty.bytes(), 0x38), 0u);     // cache usage
  // A cleared file takes new records again.
  EXPECT_TRUE(again.add(record("http://after.example/")));
  EXPECT_EQ(urls(reparse(again)), std::vector<std::string>{"http://after.example/"});
}

// A damaged file with two slots on one record: removing its URL leaves no slot pointing
// at the freed blocks, so the file written afterwards reads back.
TEST(UrlCacheIndexTest, RemovingARecordTwoSlotsPointAtUnlinksBoth) {
  // The slot scan and the copy below depend on one record, so that exactly one slot in the first
  // hash table is in use.
  auto index = UrlCacheIndex::create(Format::Windows, {"AAAAAAAA"});
  ASSERT_TRUE(index.add(record("http://twice.example/", "t.htm")));
  std::vector<std::uint8_t> bytes = index.bytes();
  const std::uint32_t table = u32(bytes, 0x20);
  std::size_t used = 0, spare = 0;
  // Scans the 448 eight-byte slots that start 16 bytes into the table; slots whose first word is 1
  // or 3 count as unused, and the first such slot becomes the spare.
  for (std::size_t s = table + 16; s < table + 16 + 448 * 8; s += 8) {
    if (u32(bytes, s) != 3 && u32(bytes, s) != 1) used = s;
    else if (spare == 0) spare = s;
  }
  ASSERT_NE(used, 0u);
  // Copies both words of the used slot into the spare, so two slots now lead to the same entry.
  put32(bytes, spare, u32(bytes, used));
  put32(bytes, spare + 4, u32(bytes, used + 4));
  std::string problem;
  auto damaged = UrlCacheIndex::parse(bytes, problem);
  ASSERT_TRUE(damaged) << problem;
  EXPECT_TRUE(damaged->remove("http://twice.example/"));
  // Reparsing after remove shows that no remaining slot still leads to the freed blocks.
  const auto again = reparse(*damaged);
  EXPECT_EQ(again.size(), 0u);
  EXPECT_FALSE(again.find("http://twice.example/"));
}

TEST(UrlCacheIndexTest, GrowsLikeWineAndFindsEveryRecordOfALargeCache) {
  auto index = UrlCacheIndex::create(Format::Wine, {"AAAAAAAA"});
  // 3000 records need more room than the minimum size gives, so the file must grow; the loop index
  // is printed if an add fails.
  for (int i = 0; i < 3000; ++i) {
    ASSERT_TRUE(index.add(record("http://host.example/page" + std::to_string(i) + ".html", "p.htm"))) << i;
  }
  const auto again = reparse(index);
  EXPECT_GT(again.bytes().size(), UrlCacheIndex::kMinimumSize);
  EXPECT_EQ(again.size(), 3000u);
  // The last record added is looked up by URL, which needs the hash lookup to work after the file
  // has grown.
  EXPECT_TRUE(again.find("http://host.example/page2999.html"));
}

TEST(UrlCacheIndexTest, HashKeyMatchesTheFormatsPublishedValue) {
  // The key of an empty URL is the first four table entries; every key differs from its
  // neighbours' because the table is a permutation.
  EXPECT_EQ(UrlCacheIndex::hashKey(""), 0x196E0E01u);
  EXPECT_NE(UrlCacheIndex::hashKey("http://a/"), UrlCacheIndex::hashKey("http://b/"));
}

// Damaged files: each gives a message naming the fault and is not accepted.
TEST(UrlCacheIndexTest, DamagedFilesAreRefusedWithAClearMessage) {
  // The record under test is added first; the filler records only make the file larger.
  auto good = UrlCacheIndex::create(Format::Windows, {"AAAAAAAA"});
  ASSERT_TRUE(good.add(record("http://one.example/", "one.htm")));
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(good.add(record("http://filler" + std::to_string(i) + ".example/")));
  const std::vector<std::uint8_t> base = good.bytes();
  // The damage cases are written against a file larger than kMinimumSize, so the test stops here
  // if the fillers did not grow it.
  ASSERT_GT(base.size(), UrlCacheIndex::kMinimumSize);
  const std::uint32_t table = u32(base, 0x20);
  // The slot that holds the record.
  std::size_t slot = 0;
  // Only the first hash table is scanned, and the last slot in use there is kept.
  for (std::size_t s = table + 16; s < table + 16 + 448 * 8; s += 8) {
    if (u32(base, s) != 3 && u32(base, s) != 1) slot = s;
  }
  ASSERT_NE(slot, 0u);

  // Each case names a damage, applies it to a fresh copy of base, and gives the text that parse's
  // message must contain.
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"truncated header", [](auto& b) { b.resize(100); }, "too short"},
      {"truncated body", [](auto& b) { b.resize(b.size() - 128 * 4); }, "truncated"},
      {"unknown signature", [](auto& b) { b[0] = 'X'; }, "signature"},
      {"bad hash-table offset", [&](auto& b) { put32(b, 0x20, 0x7FFF0000); }, "hash table lies outside"},
      {"entry past the end", [&](auto& b) { put32(b, slot + 4, 0x7FFFFF80); }, "past the end"},
      {"entry longer than the file", [&](auto& b) { put32(b, u32(b, slot + 4) + 4, 0x100000); }, "past the end"},
      {"loop in the hash-table chain", [&](auto& b) { put32(b, table + 8, table); }, "loops"},
      {"bitmap and count disagree", [](auto& b) { put32(b, 0x28, u32(b, 0x28) + 1); }, "bitmap"},
      {"url outside its entry", [&](auto& b) { put32(b, u32(b, slot + 4) + 0x34, 0x5000); }, "outside itself"},
      // The next addition would be written over the record.
      {"entry on blocks the bitmap marks free",
       [&](auto& b) {
         // Turns the entry's offset into its bitmap bit by subtracting 0x4000 and dividing by 128:
         // an entry at 0x4180 gives block 3, so bit 3 of byte 0x250 is cleared.
         const std::uint32_t block = (u32(b, slot + 4) - 0x4000) / 128;
         b[0x250 + block / 8] &= static_cast<std::uint8_t>(~(1u << (block % 8)));
         // Lowering the counter keeps the count and the bitmap in agreement, so the file fails
         // only on the entry that sits on a free block and not on the earlier count check.
         put32(b, 0x28, u32(b, 0x28) - 1);
       },
       "marks free"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = base;
    c.damage(bytes);
    std::string problem;
    // Each case must be refused, and the message must contain the expected text, which is printed
    // when it does not.
    EXPECT_FALSE(UrlCacheIndex::parse(bytes, problem));
    EXPECT_NE(problem.find(c.message), std::string::npos) << problem;
  }
}

// ---- libmsiecf ---------------------------------------------------------------------

std::string run(const std::string& command) {
  std::string out;
  // If popen fails, the output is empty, which the skip check below reads as the tool being
  // absent.
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// The URLs that libmsiecf's msiecfexport lists as items of a file ("Location : ...").
std::set<std::string> exportedLocations(const std::string& file) {
  std::set<std::string> found;
  const std::string out = run("msiecfexport -m items '" + file + "' 2>&1");
  std::size_t at = 0;
  // After each "Location" the text between the next colon and the end of the line is taken;
  // leading blanks are removed but trailing ones are kept, and output without a final newline ends
  // the loop.
  while ((at = out.find("Location", at)) != std::string::npos) {
    const auto colon = out.find(':', at);
    const auto end = out.find('\n', colon);
    std::string value = out.substr(colon + 1, end - colon - 1);
    value.erase(0, value.find_first_not_of(" \t"));
    found.insert(value);
    at = end;
  }
  return found;
}

TEST(UrlCacheIndexTest, LibmsiecfListsExactlyTheRecordsThatRemain) {
  // command -v prints nothing for a program that is not on the path, so the test is skipped
  // instead of failing.
  if (run("command -v msiecfexport").empty()) GTEST_SKIP() << "msiecfexport (libmsiecf-utils) is not installed";
  test::TempDir dir;
  auto index = UrlCacheIndex::create(Format::Windows, {"AAAAAAAA", "BBBBBBBB", "CCCCCCCC", "DDDDDDDD"});
  std::set<std::string> kept;
  for (int i = 0; i < 40; ++i) {
    const std::string url = "http://www" + std::to_string(i) + ".example/index.html";
    // i % 4 spreads the records over the four subfolders in turn.
    ASSERT_TRUE(index.add(record(url, "index[" + std::to_string(i) + "].htm", static_cast<std::uint8_t>(i % 4))));
    if (i % 3 != 0) kept.insert(url);
  }
  // Removes every third URL from 0 to 39, which is 14 URLs, leaving the 26 that were put in kept.
  for (int i = 0; i < 40; i += 3) ASSERT_TRUE(index.remove("http://www" + std::to_string(i) + ".example/index.html"));
  const std::string file = dir / "index.dat";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(index.bytes().data()), static_cast<std::streamsize>(index.bytes().size()));
  // On a mismatch the tool's full output is printed to show what it read.
  EXPECT_EQ(exportedLocations(file), kept) << run("msiecfexport -m items '" + file + "' 2>&1");

  index.clear();
  // trunc replaces the earlier contents, so the tool reads only the cleared file.
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(index.bytes().data()), static_cast<std::streamsize>(index.bytes().size()));
  EXPECT_TRUE(exportedLocations(file).empty());
  // The tool's info output must contain the version text from the Windows signature checked in the
  // round-trip test.
  EXPECT_NE(run("msiecfinfo '" + file + "' 2>&1").find("5.2"), std::string::npos);
}

}  // namespace
}  // namespace pgv::platform
