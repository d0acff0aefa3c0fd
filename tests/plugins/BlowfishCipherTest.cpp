// The block function against the published Blowfish test vectors, and the initial tables
// of the plug-ins file's own arrangement.

#include "engine/plugins/BlowfishCipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pgv::test {
namespace {

using engine::BlowfishCipher;

// Takes two hex digits at a time. An odd last digit is dropped, so "ABC" gives the single byte
// 0xAB.
std::vector<std::uint8_t> bytesOfHex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// All sixteen hex digits as one 64-bit block, with the first digits in the high half.
std::uint64_t blockOfHex(const std::string& hex) { return std::stoull(hex, nullptr, 16); }

TEST(BlowfishCipherTest, PublishedArrangementMatchesThePublishedVectors) {
  struct Case {
    std::vector<std::uint8_t> key;
    const char* plain;
    const char* cipher;
  };
  // A text key is its bytes, with no terminating zero.
  const auto text = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  // Eric Young's vectors (8-byte keys) and Schneier's text-key vectors.
  const Case cases[] = {
      {bytesOfHex("0000000000000000"), "0000000000000000", "4EF997456198DD78"},
      {bytesOfHex("FFFFFFFFFFFFFFFF"), "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {bytesOfHex("3000000000000000"), "1000000000000001", "7D856F9A613063F2"},
      {bytesOfHex("1111111111111111"), "1111111111111111", "2466DD878B963C9D"},
      {bytesOfHex("0123456789ABCDEF"), "1111111111111111", "61F9C3802281B096"},
      {bytesOfHex("1111111111111111"), "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
      {bytesOfHex("FEDCBA9876543210"), "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
      {bytesOfHex("7CA110454A1A6E57"), "01A1D6D039776742", "59C68245EB05282B"},
      {text("abcdefghijklmnopqrstuvwxyz"), "424C4F5746495348", "324ED0FEF413A203"},
      {text("Who is John Galt?"), "FEDCBA9876543210", "CC91732B8022F684"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    // A fresh cipher for each case, so no earlier key schedule carries over.
    BlowfishCipher cipher(BlowfishCipher::Arrangement::Published);
    cipher.setKey(c.key);
    const std::uint64_t plain = blockOfHex(c.plain);
    // Left is the upper 32 bits and right the lower 32. For example, 0x0123456789ABCDEF gives left
    // 0x01234567 and right 0x89ABCDEF.
    auto left = static_cast<std::uint32_t>(plain >> 32), right = static_cast<std::uint32_t>(plain);
    cipher.encrypt(left, right);
    EXPECT_EQ((std::uint64_t{left} << 32) | right, blockOfHex(c.cipher));
    // Decrypting the result in place must give back the plaintext block.
    cipher.decrypt(left, right);
    EXPECT_EQ((std::uint64_t{left} << 32) | right, plain);
  }
}

TEST(BlowfishCipherTest, InterleavedArrangementPlacesTheConstantsRoundRobin) {
  const BlowfishCipher cipher;  // the plug-ins file's arrangement, no key
  struct Entry {
    std::size_t box, entry;
    std::uint32_t value;
  };
  // Consecutive constants go to boxes 0, 1, 2, 3 and then back to 0. The constant at (1, 0) is the
  // one the published arrangement holds at (0, 1). Constant number 256, the first of box 1 when
  // published, lands at (0, 256/4 = 64). The last, number 1023, lands at (1023 % 4, 1023 / 4) =
  // (3, 255) in both.
  for (const Entry& e : {Entry{0, 0, 0xD1310BA6}, Entry{1, 0, 0x98DFB5AC}, Entry{2, 0, 0x2FFD72DB},
                         Entry{3, 0, 0xD01ADFB7}, Entry{0, 1, 0xB8E1AFED}, Entry{0, 64, 0x4B7A70E9},
                         Entry{3, 255, 0x3AC372E6}}) {
    SCOPED_TRACE(testing::Message() << "S(" << e.box << ", " << e.entry << ")");
    EXPECT_EQ(cipher.s(e.box, e.entry), e.value);
  }
  // With no key set these are the unkeyed initial P values.
  EXPECT_EQ(cipher.p(0), 0x243F6A88u);
  EXPECT_EQ(cipher.p(1), 0x85A308D3u);
  EXPECT_EQ(cipher.p(17), 0x8979FB1Bu);
  // The published arrangement holds the same first and last constants in other places.
  const BlowfishCipher published(BlowfishCipher::Arrangement::Published);
  EXPECT_EQ(published.s(0, 1), 0x98DFB5ACu);
  EXPECT_EQ(published.s(1, 0), 0x4B7A70E9u);
  EXPECT_EQ(published.s(3, 255), 0x3AC372E6u);
}

TEST(BlowfishCipherTest, TheArrangementsGiveDifferentCiphers) {
  const std::vector<std::uint8_t> key = {'Q', 'U', 'I', 'L', 'T', 'M', 'A', 'P'};
  // Both objects get the same key, yet the different starting tables must give a different
  // ciphertext. Decrypting with the same object restores 1 and 2.
  BlowfishCipher ours, published(BlowfishCipher::Arrangement::Published);
  ours.setKey(key);
  published.setKey(key);
  std::uint32_t l1 = 1, r1 = 2, l2 = 1, r2 = 2;
  ours.encrypt(l1, r1);
  published.encrypt(l2, r2);
  EXPECT_FALSE(l1 == l2 && r1 == r2);
  ours.decrypt(l1, r1);
  EXPECT_EQ(l1, 1u);
  EXPECT_EQ(r1, 2u);
}

}  // namespace
}  // namespace pgv::test
