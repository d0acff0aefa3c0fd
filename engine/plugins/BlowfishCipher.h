#pragma once
// BlowfishCipher: the block function of the cipher (16 rounds on two 32-bit halves) and
// its key schedule, as the Blowfish algorithm defines them. The only freedom is where
// the initial S-box constants go:
//  - Published: S-box b holds the constants 256*b ... 256*b + 255, as published;
//  - Interleaved: constant k (0 ... 1023) goes to box k mod 4, entry k div 4. This is
//    the arrangement of the plug-ins file, whose files are readable with it alone.

#include <array>
#include <cstdint>
#include <span>

namespace pgv::engine {

class BlowfishCipher {
 public:
  enum class Arrangement { Published, Interleaved };

  static constexpr std::size_t kPiWordCount = 18 + 4 * 256;
  static const std::uint32_t kPiWords[kPiWordCount];

  explicit BlowfishCipher(Arrangement arrangement = Arrangement::Interleaved);

  // Computes the schedule for key from the initial tables; an empty key leaves the
  // initial tables. Only the first 72 bytes of a longer key take part.
  void setKey(std::span<const std::uint8_t> key);

  void encrypt(std::uint32_t& left, std::uint32_t& right) const;
  void decrypt(std::uint32_t& left, std::uint32_t& right) const;

  std::uint32_t p(std::size_t i) const { return p_[i]; }
  std::uint32_t s(std::size_t box, std::size_t entry) const { return s_[box][entry]; }
  bool operator==(const BlowfishCipher& other) const { return p_ == other.p_ && s_ == other.s_; }

 private:
  void loadInitialTables();
  std::uint32_t f(std::uint32_t x) const {
    return ((s_[0][x >> 24] + s_[1][(x >> 16) & 0xFF]) ^ s_[2][(x >> 8) & 0xFF]) + s_[3][x & 0xFF];
  }

  Arrangement arrangement_;
  std::array<std::uint32_t, 18> p_{};
  std::array<std::array<std::uint32_t, 256>, 4> s_{};
};

}  // namespace pgv::engine
