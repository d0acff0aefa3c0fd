// The container cipher: sizes, layout, chaining, progress, keys, strings and files.

#include "engine/plugins/Blowfish.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/Codepage.h"

#include "tests/support/FakePlatform.h"

namespace pgv::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps every percentage reported, in call order, so a test can compare the whole sequence.
struct ProgressLog : BlowfishListener {
  std::vector<std::int32_t> values;
  void Progress(std::int32_t Percent) override { values.push_back(Percent); }
};

// A random source that always gives the same eight bytes.
engine::Blowfish::RandomSource fixedRandom(Bytes bytes) {
  // Copies the captured bytes to the front of each request. copy_n reads out.size() bytes, so no
  // request may be longer than the vector given.
  return [bytes](std::span<std::uint8_t> out) {
    std::copy_n(bytes.begin(), out.size(), out.begin());
    return true;
  };
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Reads four bytes with the first as most significant, the word order the chaining test uses for
// block halves.
std::uint32_t bigEndian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

TEST(BlowfishTest, ContainerSizesAndRoundTrips) {
  struct Case {
    std::size_t plain, container;
  };
  // Size is 12 header bytes (two random words and a length) plus the text, rounded up to a
  // multiple of 8. So 0 and 4 give 16, 5 gives 17 → 24, 13 gives 25 → 32, and 4000 gives 4012 →
  // 4016.
  for (const Case& c : {Case{0, 16}, Case{1, 16}, Case{4, 16}, Case{5, 24}, Case{12, 24}, Case{13, 32}, Case{4000, 4016}}) {
    SCOPED_TRACE(c.plain);
    Bytes plain(c.plain);
    // Non-zero patterned bytes, so zero padding cannot pass for text.
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 1);
    Bytes buffer = plain;
    engine::Blowfish fish;
    fish.EncryptByte(buffer, "QUILTMAP");
    EXPECT_EQ(buffer.size(), c.container);
    // Decrypting on a separate object shows that only the key, not state from encryption, is
    // needed.
    engine::Blowfish other;
    other.DecryptByte(buffer, "QUILTMAP");
    EXPECT_EQ(buffer, plain);
  }
}

// Deciphering each block with the bare block function and undoing the chaining by hand
// must give the layout: two random numbers below 2^31, the length, the text, zeros.
TEST(BlowfishTest, ContainerLayoutAndChainingByHand) {
  // The random words are stored little-endian. Clearing bit 31 turns their last bytes 0x84 and
  // 0xF8 into 0x04 and 0x78.
  engine::Blowfish fish(fixedRandom({0x01, 0x02, 0x03, 0x84, 0x85, 0x86, 0x87, 0xF8}));
  // 16 + 12 = 28 bytes, rounded up to a container of 32.
  Bytes buffer = bytesOf("Hello, plug-ins!");  // 16 bytes: container of 32
  fish.EncryptByte(buffer, "QUILTMAP");
  ASSERT_EQ(buffer.size(), 32u);

  Bytes container;
  std::uint32_t chainLeft = 0, chainRight = 0;
  // Chaining by hand: decrypt each raw block, then XOR it with the previous ciphertext block,
  // which is zero for the first. The ciphertext is saved before decrypting because it chains the
  // next block.
  for (std::size_t o = 0; o < buffer.size(); o += 8) {
    std::uint32_t left = bigEndian(&buffer[o]), right = bigEndian(&buffer[o + 4]);
    const std::uint32_t nextLeft = left, nextRight = right;
    fish.cipher().decrypt(left, right);
    left ^= chainLeft;
    right ^= chainRight;
    for (std::uint32_t word : {left, right}) {
      for (int shift = 24; shift >= 0; shift -= 8) container.push_back(static_cast<std::uint8_t>(word >> shift));
    }
    chainLeft = nextLeft;
    chainRight = nextRight;
  }
  // After the two words come the length 16 as four little-endian bytes, the 16 text bytes, and
  // four zero bytes of padding.
  const Bytes expected = {0x01, 0x02, 0x03, 0x04, 0x85, 0x86, 0x87, 0x78,  // top bits cleared
                          16,   0,    0,    0,    'H',  'e',  'l',  'l',  'o', ',', ' ', 'p', 'l', 'u', 'g', '-',
                          'i',  'n',  's',  '!',  0,    0,    0,    0};
  EXPECT_EQ(container, expected);
}

TEST(BlowfishTest, EqualPlaintextsEncryptDifferently) {
  engine::Blowfish fish;
  Bytes a = bytesOf("same"), b = bytesOf("same");
  // Without a fixed random source each call draws new header words, so the same text and key give
  // different containers.
  fish.EncryptByte(a, "k");
  fish.EncryptByte(b, "k");
  EXPECT_NE(a, b);
  // No key is given here. The test expects the key last set on this object, "k", to be used.
  fish.DecryptByte(a);
  fish.DecryptByte(b);
  EXPECT_EQ(a, bytesOf("same"));
  EXPECT_EQ(b, bytesOf("same"));
}

TEST(BlowfishTest, WrongKeyLeavesTheWholeDecipheredContainerWithoutAnError) {
  Bytes buffer = bytesOf("secret plug-ins");
  engine::Blowfish().EncryptByte(buffer, "QUILTMAP");
  const std::size_t length = buffer.size();
  ProgressLog progress;
  engine::Blowfish wrong;
  wrong.setListener(&progress);
  // The key differs only in its last letter. The buffer keeps its full container length, no error
  // is raised, and progress is expected never to reach 100.
  wrong.DecryptByte(buffer, "QUILTMAQ");
  EXPECT_EQ(buffer.size(), length);
  EXPECT_TRUE(std::find(progress.values.begin(), progress.values.end(), 100) == progress.values.end());
  // The strict reader tells it apart.
  Bytes again = bytesOf("secret plug-ins");
  engine::Blowfish().EncryptByte(again, "QUILTMAP");
  // openContainer gives nothing when the deciphered header does not hold, and the plaintext under
  // the right key.
  EXPECT_FALSE(wrong.openContainer(again, "QUILTMAQ").has_value());
  EXPECT_EQ(engine::Blowfish().openContainer(again, "QUILTMAP"), bytesOf("secret plug-ins"));
}

TEST(BlowfishTest, BuffersThatAreNoContainerAreLeftSafely) {
  engine::Blowfish fish;
  // Nine bytes are not a whole number of blocks, and the buffer is expected untouched.
  Bytes partial = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  fish.DecryptByte(partial, "k");
  EXPECT_EQ(partial, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  Bytes oneBlock = {1, 2, 3, 4, 5, 6, 7, 8};
  fish.DecryptByte(oneBlock);  // too short for a size field: deciphered, nothing read beyond
  EXPECT_EQ(oneBlock.size(), 8u);
  Bytes empty;
  fish.DecryptByte(empty);
  EXPECT_TRUE(empty.empty());
  // An empty buffer, one block, a partial block, and 24 zero bytes are each refused by
  // openContainer.
  for (const Bytes& bad : {Bytes{}, Bytes(8), Bytes(9), Bytes(24)}) {
    EXPECT_FALSE(fish.openContainer(bad).has_value());
  }
}

TEST(BlowfishTest, ProgressRisesToOneHundred) {
  struct Case {
    std::size_t plain;
    std::vector<std::int32_t> expected;
  };
  // 16 bytes: blocks at 0 and 8; 24 bytes: 0, 8 (33 %), 16 (66 %).
  for (const Case& c : {Case{1, {0, 50, 100}}, Case{5, {0, 33, 66, 100}}}) {
    SCOPED_TRACE(c.plain);
    ProgressLog encrypting, decrypting;
    Bytes buffer(c.plain, 'x');
    engine::Blowfish fish;
    fish.setListener(&encrypting);
    fish.EncryptByte(buffer, "key");
    EXPECT_EQ(encrypting.values, c.expected);
    fish.setListener(&decrypting);
    fish.DecryptByte(buffer);
    EXPECT_EQ(decrypting.values, c.expected);
  }
  ProgressLog big;
  // 100000 + 12 bytes round to 12502 blocks. The test still allows at most 102 reports, rising,
  // with one 100 at the end.
  Bytes large(100000, 'y');
  engine::Blowfish fish;
  fish.setListener(&big);
  fish.EncryptByte(large, "key");
  ASSERT_FALSE(big.values.empty());
  EXPECT_TRUE(std::is_sorted(big.values.begin(), big.values.end()));
  EXPECT_EQ(big.values.back(), 100);
  EXPECT_EQ(std::count(big.values.begin(), big.values.end(), 100), 1);
  EXPECT_LE(big.values.size(), 102u);
}

TEST(BlowfishTest, KeyScheduleDependsOnlyOnTheLastKeySet) {
  engine::Blowfish abA;
  abA.setKey("A");
  // A copy of the schedule after key "A", compared with == against the later states.
  const engine::BlowfishCipher afterA = abA.cipher();
  abA.setKey("A");
  EXPECT_TRUE(abA.cipher() == afterA) << "the same key twice changes nothing";
  abA.setKey("B");
  EXPECT_FALSE(abA.cipher() == afterA);
  abA.setKey("A");
  engine::Blowfish fresh;
  fresh.setKey("A");
  EXPECT_TRUE(abA.cipher() == fresh.cipher());
  // An empty key leaves the schedule as it was, still equal to a fresh object keyed "A".
  abA.setKey("");  // never set
  EXPECT_TRUE(abA.cipher() == fresh.cipher());
}

TEST(BlowfishTest, StringsRoundTripAsCharactersAndAsHex) {
  engine::Blowfish fish;
  const std::string text = "Grüße, 100 € | plug-in";
  // true asks for hex output: upper-case digits, 16 of them per 8-byte block.
  const std::string hex = fish.EncryptString(text, "QUILTMAP", true);
  EXPECT_EQ(hex.size() % 16, 0u);
  EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  std::string inOut = hex;
  EXPECT_EQ(fish.DecryptString(inOut, "QUILTMAP", true), text);
  // DecryptString also writes the decoded bytes back into its argument.
  EXPECT_NE(inOut, hex);  // the decoded bytes were stored back

  // Every byte value survives the trip through characters.
  std::string all;
  // Bytes 1 to 255, converted from the ANSI code page to UTF-8, so that every non-zero byte value
  // appears in the plaintext.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string plain = platform::ansiToUtf8(all);
  std::string characters = fish.EncryptString(plain, "k");
  EXPECT_EQ(fish.DecryptString(characters, "k"), plain);
}

class BlowfishFileTest : public ::testing::Test {
 protected:
  // Writes under the fake machine's C:\WINDOWS folder and returns the Windows path that the file
  // functions take.
  std::string put(const std::string& name, const std::string& content) {
    writeHostFile(machine.host("C:\\WINDOWS") + "/" + name, content);
    return std::string("C:\\WINDOWS\\") + name;
  }
  std::string contentOf(const std::string& name) { return readHostFile(machine.host("C:\\WINDOWS") + "/" + name); }
  bool exists(const std::string& name) { return hostFileExists(machine.host("C:\\WINDOWS") + "/" + name); }

  FakePlatform machine;
  engine::Blowfish fish;
};

TEST_F(BlowfishFileTest, EncryptsAndDecryptsWholeFiles) {
  const std::string plain = put("plain.txt", "[Alpha]\r\nDetect=HKEY_CURRENT_USER\\Software\\Alpha\r\n");
  ASSERT_TRUE(fish.EncryptFile(plain, "C:\\WINDOWS\\enc.bin", false, "QUILTMAP"));
  ASSERT_TRUE(fish.DecryptFile("C:\\WINDOWS\\enc.bin", "C:\\WINDOWS\\back.txt", false, "QUILTMAP"));
  EXPECT_EQ(contentOf("back.txt"), contentOf("plain.txt"));
  // The file follows the container size rule: plain length plus 12, rounded up to a multiple of 8.
  EXPECT_EQ(contentOf("enc.bin").size(), (contentOf("plain.txt").size() + 12 + 7) / 8 * 8);
  // Twice: another file, the same plaintext.
  ASSERT_TRUE(fish.EncryptFile(plain, "C:\\WINDOWS\\enc2.bin", false, "QUILTMAP"));
  // New random header words make a second encryption of the same file differ.
  EXPECT_NE(contentOf("enc2.bin"), contentOf("enc.bin"));
}

TEST_F(BlowfishFileTest, FileRules) {
  put("empty.txt", "");
  put("old.txt", "an older and much longer output file than the plaintext");
  put("in.txt", "short");
  // Nothing to encrypt, missing input: refused, output untouched.
  EXPECT_FALSE(fish.EncryptFile("C:\\WINDOWS\\empty.txt", "C:\\WINDOWS\\old.txt", true, "k"));
  EXPECT_FALSE(fish.EncryptFile("C:\\WINDOWS\\missing.txt", "C:\\WINDOWS\\old.txt", true, "k"));
  // Without that flag an existing output is refused, and both files are expected unchanged.
  EXPECT_FALSE(fish.EncryptFile("C:\\WINDOWS\\in.txt", "C:\\WINDOWS\\old.txt", false, "k"));
  EXPECT_EQ(contentOf("old.txt"), "an older and much longer output file than the plaintext");
  EXPECT_EQ(contentOf("in.txt"), "short");
  // A longer old output leaves nothing behind.
  ASSERT_TRUE(fish.EncryptFile("C:\\WINDOWS\\in.txt", "C:\\WINDOWS\\enc.bin", false, "k"));
  ASSERT_TRUE(fish.DecryptFile("C:\\WINDOWS\\enc.bin", "C:\\WINDOWS\\old.txt", true, "k"));
  // The 55-byte old file is replaced by exactly "short", with none of the old tail left.
  EXPECT_EQ(contentOf("old.txt"), "short");
  // A wrong key is no failure: the deciphered container is written as it is.
  ASSERT_TRUE(fish.DecryptFile("C:\\WINDOWS\\enc.bin", "C:\\WINDOWS\\wrong.txt", false, "other"));
  // "short" is 5 + 12 = 17 bytes, rounded to 24. The whole deciphered container is written.
  EXPECT_EQ(contentOf("wrong.txt").size(), 24u);
  // A partial block cannot be deciphered: refused, no output.
  put("partial.bin", std::string(13, 'x'));
  // Thirteen bytes are not a whole number of blocks.
  EXPECT_FALSE(fish.DecryptFile("C:\\WINDOWS\\partial.bin", "C:\\WINDOWS\\p.txt", false, "k"));
  EXPECT_FALSE(exists("p.txt"));
  // No "old.txt.new~" may be left over from the earlier replacement of old.txt.
  EXPECT_FALSE(exists("old.txt.new~"));
}

}  // namespace
}  // namespace pgv::test
