// BlowfishCipher: block function and key schedule.

#include "engine/plugins/BlowfishCipher.h"

#include <utility>

namespace pgv::engine {

BlowfishCipher::BlowfishCipher(Arrangement arrangement) : arrangement_(arrangement) { loadInitialTables(); }

// P takes the first 18 constants and the other 1024 fill the S-boxes by arrangement. For example,
// constant k = 5 goes to box 0 entry 5 when Published, and to box 1 entry 1 when Interleaved.
void BlowfishCipher::loadInitialTables() {
  for (std::size_t i = 0; i < p_.size(); ++i) p_[i] = kPiWords[i];
  for (std::size_t k = 0; k < 1024; ++k) {
    const std::uint32_t word = kPiWords[18 + k];
    if (arrangement_ == Arrangement::Published) s_[k / 256][k % 256] = word;
    else s_[k % 4][k / 4] = word;
  }
}

void BlowfishCipher::setKey(std::span<const std::uint8_t> key) {
  // The tables are reloaded first, so a new key never builds on an old schedule.
  loadInitialTables();
  if (key.empty()) return;
  // The 18 P words take 72 key bytes; shorter keys repeat, so a 3-byte key fills the first word
  // from bytes 0, 1, 2, 0.
  const std::size_t used = key.size() < 72 ? key.size() : 72;
  std::size_t next = 0;
  for (std::uint32_t& word : p_) {
    std::uint32_t data = 0;
    for (int i = 0; i < 4; ++i) {
      data = (data << 8) | key[next];
      next = (next + 1) % used;
    }
    word ^= data;
  }
  std::uint32_t left = 0, right = 0;
  // The zero block is encrypted again and again while the tables change. Each output pair replaces
  // the next two entries: 9 encryptions for P and 512 for the S-boxes.
  for (std::size_t i = 0; i < p_.size(); i += 2) {
    encrypt(left, right);
    p_[i] = left;
    p_[i + 1] = right;
  }
  for (auto& box : s_) {
    for (std::size_t e = 0; e < box.size(); e += 2) {
      encrypt(left, right);
      box[e] = left;
      box[e + 1] = right;
    }
  }
}

void BlowfishCipher::encrypt(std::uint32_t& left, std::uint32_t& right) const {
  std::uint32_t l = left, r = right;
  for (std::size_t i = 0; i < 16; i += 2) {
    l ^= p_[i];
    r ^= f(l) ^ p_[i + 1];
    l ^= f(r);
  }
  // Two rounds per pass make 16 rounds. The halves come out swapped and masked with the last two P
  // words.
  left = r ^ p_[17];
  right = l ^ p_[16];
}

void BlowfishCipher::decrypt(std::uint32_t& left, std::uint32_t& right) const {
  std::uint32_t l = left ^ p_[17], r = right ^ p_[16];
  std::swap(l, r);
  // Undo the rounds of encrypt() from the last to the first.
  for (std::size_t i = 16; i > 0; i -= 2) {
    l ^= f(r);
    r ^= f(l) ^ p_[i - 1];
    l ^= p_[i - 2];
  }
  left = l;
  right = r;
}

}  // namespace pgv::engine
