// Blowfish: container, chaining, progress, strings and files.

#include "engine/plugins/Blowfish.h"

#include <algorithm>

#include "engine/api/EngineError.h"
#include "engine/plugins/WholeFile.h"
#include "engine/services/FileHelpers.h"
#include "platform/Codepage.h"
#include "platform/Platform.h"
#include "platform/Random.h"

namespace pgv::engine {
namespace {

// The cipher works on 8-byte blocks, and every container length is a multiple of this.
constexpr std::size_t kBlock = 8;
// A container starts with 8 random bytes followed by a 4-byte plaintext length, so 12 bytes come
// before the data.
constexpr std::size_t kHeader = 12;

// Block halves are read most significant byte first, as the cipher takes them; the length field in
// the header uses the opposite byte order.
std::uint32_t readBigEndian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void writeBigEndian(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

std::uint32_t readLittleEndian(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

void writeLittleEndian(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// This is the default random source. Any platform status other than Success counts as failure,
// which EncryptByte turns into an error.
bool systemRandom(std::span<std::uint8_t> out) { return platform::randomBytes(out) == platform::status::Success; }

// Strings become bytes through the ANSI codepage, so key and text bytes are those of the converted
// string, not of the UTF-8 input.
std::vector<std::uint8_t> ansiBytes(const std::string& text) {
  const std::string ansi = platform::utf8ToAnsi(text);
  return {ansi.begin(), ansi.end()};
}

std::string textOfBytes(const std::vector<std::uint8_t>& bytes) {
  return platform::ansiToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Gives the value of one hexadecimal digit in either case, or -1 for any other character; fromHex
// turns -1 into a zero byte.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Each pair of digits one byte; a pair that is no number gives 0, a last lone digit its value.
std::vector<std::uint8_t> fromHex(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = hexDigit(text[i]);
    if (i + 1 == text.size()) {
      bytes.push_back(static_cast<std::uint8_t>(high < 0 ? 0 : high));
      break;
    }
    const int low = hexDigit(text[i + 1]);
    bytes.push_back(static_cast<std::uint8_t>(high < 0 || low < 0 ? 0 : high * 16 + low));
  }
  return bytes;
}

// Writes two upper-case digits per byte, high nibble first: the bytes 0x0A, 0xF3 give 0AF3.
std::string toHex(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0F];
  }
  return text;
}

}  // namespace

// The progress rule: after the block at offset o, when o has reached the threshold, the
// percentage p = floor(100 o / T) is raised and the next threshold becomes
// (p + 1) / 100 x T + 1, rounded half to even; 100 at the end unless already raised.
class Blowfish::ProgressReporter {
 public:
  ProgressReporter(Blowfish& owner, std::size_t total) : owner_(owner), total_(total) {}

  // With a total of 24 the blocks sit at offsets 0, 8 and 16. Offset 0 meets threshold 0, raises 0
  // and sets the threshold to roundHalfEven(124, 100) = 1. Offset 8 raises 33 and sets 9 from 916.
  // Offset 16 raises 66 and sets 17 from 1708. finish then raises 100.
  void afterBlock(std::size_t offset) {
    if (offset >= threshold_) {
      // total_ is never zero here, because afterBlock runs only inside a loop over a non-empty
      // buffer of that size.
      const auto percent = static_cast<std::int32_t>(offset * 100 / total_);
      threshold_ = roundHalfEven((static_cast<std::uint64_t>(percent) + 1) * total_ + 100, 100);
      raise(percent);
    }
    // The yield hook runs after every block, whether or not a percentage was raised.
    if (owner_.yield_) owner_.yield_();
  }
  void finish() {
    if (last_ != 100) raise(100);
  }

 private:
  // Divides and rounds to the nearest whole number, ties to the even one: 250/100 gives 2, 350/100
  // gives 4 and 251/100 gives 3.
  static std::uint64_t roundHalfEven(std::uint64_t numerator, std::uint64_t denominator) {
    std::uint64_t q = numerator / denominator;
    const std::uint64_t twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && q % 2 == 1)) ++q;
    return q;
  }
  void raise(std::int32_t percent) {
    last_ = percent;
    if (owner_.listener_) owner_.listener_->Progress(percent);
  }

  Blowfish& owner_;
  std::size_t total_;
  // Starting at zero makes the first block always raise a percentage.
  std::uint64_t threshold_ = 0;
  // A value of -1 means nothing has been raised yet, so finish raises 100 even when no block ran.
  std::int32_t last_ = -1;
};

// An empty source falls back to the operating system's random bytes.
Blowfish::Blowfish(RandomSource random) : random_(random ? std::move(random) : RandomSource(systemRandom)) {}

void Blowfish::setKey(const std::string& key) {
  // An empty key keeps the current schedule, and a key equal to the last one skips recomputing it.
  // key_ starts empty, so the first non-empty key always builds a schedule.
  if (key.empty() || key_ == key) return;
  const std::vector<std::uint8_t> bytes = ansiBytes(key);
  cipher_.setKey(bytes);
  key_ = key;
}

void Blowfish::useKey(const std::string& key) {
  // Every operation takes its key this way. An empty argument means using the key set before, or
  // the unkeyed initial tables if no key was ever set.
  if (!key.empty()) setKey(key);
}

void Blowfish::encryptBlocks(std::span<std::uint8_t> data) {
  ProgressReporter progress(*this, data.size());
  // CBC with a zero starting vector: each plaintext block is XORed with the previous ciphertext
  // block before encryption. The random first block that EncryptByte puts in front makes equal
  // plaintexts encrypt differently.
  std::uint32_t chainLeft = 0, chainRight = 0;
  for (std::size_t offset = 0; offset < data.size(); offset += kBlock) {
    std::uint8_t* block = data.data() + offset;
    std::uint32_t left = readBigEndian(block) ^ chainLeft;
    std::uint32_t right = readBigEndian(block + 4) ^ chainRight;
    cipher_.encrypt(left, right);
    writeBigEndian(block, left);
    writeBigEndian(block + 4, right);
    chainLeft = left;
    chainRight = right;
    progress.afterBlock(offset);
  }
  progress.finish();
}

void Blowfish::decryptBlocks(std::span<std::uint8_t> data, ProgressReporter& progress) {
  std::uint32_t chainLeft = 0, chainRight = 0;
  for (std::size_t offset = 0; offset < data.size(); offset += kBlock) {
    std::uint8_t* block = data.data() + offset;
    // The ciphertext is saved before the block is decrypted in place, because it is the chain
    // value for the next block.
    const std::uint32_t cipherLeft = readBigEndian(block);
    const std::uint32_t cipherRight = readBigEndian(block + 4);
    std::uint32_t left = cipherLeft, right = cipherRight;
    cipher_.decrypt(left, right);
    writeBigEndian(block, left ^ chainLeft);
    writeBigEndian(block + 4, right ^ chainRight);
    chainLeft = cipherLeft;
    chainRight = cipherRight;
    progress.afterBlock(offset);
  }
}

void Blowfish::EncryptByte(std::vector<std::uint8_t>& byteArray, const std::string& key) {
  useKey(key);
  const std::size_t n = byteArray.size();
  // Header plus data, rounded up to whole blocks: n = 5 gives (5 + 12 + 7) / 8 * 8 = 24 with 7
  // zero bytes of padding, and n = 4 gives exactly 16.
  const std::size_t total = (n + kHeader + kBlock - 1) / kBlock * kBlock;
  std::vector<std::uint8_t> container(total, 0);
  std::uint8_t seed[8];
  // Without random bytes no container is made and byteArray stays unchanged; transformFile catches
  // this error.
  if (!random_(seed)) throw EngineError(5, "PGVX.Blowfish", "no random numbers to be had");
  // Two whole numbers from 0 to 2147483647.
  seed[3] &= 0x7F;
  seed[7] &= 0x7F;
  std::copy(seed, seed + 8, container.begin());
  // The plaintext length is stored as 32 bits, low byte first, after the 8 random bytes.
  writeLittleEndian(container.data() + 8, static_cast<std::uint32_t>(n));
  std::copy(byteArray.begin(), byteArray.end(), container.begin() + kHeader);
  // Progress covers the whole container, header and padding included.
  encryptBlocks(container);
  byteArray = std::move(container);
}

void Blowfish::DecryptByte(std::vector<std::uint8_t>& byteArray, const std::string& key) {
  useKey(key);
  // A partial block cannot be deciphered: the buffer stays as it is.
  if (byteArray.size() % kBlock != 0) return;
  ProgressReporter progress(*this, byteArray.size());
  // Decryption works in place, so from here on the buffer holds decrypted bytes even where a later
  // check returns early.
  decryptBlocks(byteArray, progress);
  const auto total = static_cast<std::int64_t>(byteArray.size());
  // A buffer of 0 or 8 bytes holds no full header, so it returns here without finish() being
  // called.
  if (total < static_cast<std::int64_t>(kHeader)) return;
  const std::int64_t n = readLittleEndian(byteArray.data() + 8);
  // The length field must leave 0 to 7 bytes of padding. With total 24, n = 5 gives padding 7 and
  // passes, while n = 20 gives -8 and the buffer keeps its decrypted header.
  const std::int64_t padding = total - n - static_cast<std::int64_t>(kHeader);
  if (padding < 0 || padding >= static_cast<std::int64_t>(kBlock)) return;
  // The header is removed first, then resize cuts the padding: 24 bytes with n = 5 become 5.
  byteArray.erase(byteArray.begin(), byteArray.begin() + kHeader);
  byteArray.resize(static_cast<std::size_t>(n));
  progress.finish();
}

std::optional<std::vector<std::uint8_t>> Blowfish::openContainer(std::span<const std::uint8_t> container,
                                                                 const std::string& key) {
  useKey(key);
  // A container needs the header block plus at least one more block. All work is done on a copy,
  // so a failure leaves the caller's bytes untouched.
  if (container.size() % kBlock != 0 || container.size() < 2 * kBlock) return std::nullopt;
  std::vector<std::uint8_t> plain(container.begin(), container.end());
  ProgressReporter progress(*this, plain.size());
  decryptBlocks(plain, progress);
  const auto total = static_cast<std::int64_t>(plain.size());
  const std::int64_t n = readLittleEndian(plain.data() + 8);
  const std::int64_t padding = total - n - static_cast<std::int64_t>(kHeader);
  if (padding < 0 || padding >= static_cast<std::int64_t>(kBlock)) return std::nullopt;
  const auto end = plain.begin() + static_cast<std::ptrdiff_t>(kHeader + n);
  // Padding must be all zero, as EncryptByte writes it; DecryptByte does not check this.
  if (std::any_of(end, plain.end(), [](std::uint8_t b) { return b != 0; })) return std::nullopt;
  // The padding is cut before the header so that end is still a valid iterator when it is used.
  plain.erase(end, plain.end());
  plain.erase(plain.begin(), plain.begin() + kHeader);
  progress.finish();
  return plain;
}

std::string Blowfish::EncryptString(const std::string& Text, const std::string& key, bool OutputInHex) {
  std::vector<std::uint8_t> bytes = ansiBytes(Text);
  EncryptByte(bytes, key);
  // Hex output gives two upper-case digits per container byte; otherwise the container bytes are
  // read as ANSI text.
  return OutputInHex ? toHex(bytes) : textOfBytes(bytes);
}

std::string Blowfish::DecryptString(std::string& Text, const std::string& key, bool IsTextInHex) {
  std::vector<std::uint8_t> bytes;
  if (IsTextInHex) {
    // Hex input becomes bytes first. Text is also replaced by those bytes read as ANSI text, so
    // the caller's string changes.
    bytes = fromHex(Text);
    Text = textOfBytes(bytes);
  } else {
    bytes = ansiBytes(Text);
  }
  // If the length is not a multiple of 8, the bytes stay as they came and are returned as text.
  DecryptByte(bytes, key);
  return textOfBytes(bytes);
}

bool Blowfish::EncryptFile(const std::string& InFile, const std::string& OutFile, bool Overwrite,
                           const std::string& key) {
  return transformFile(InFile, OutFile, Overwrite, true, key);
}

bool Blowfish::DecryptFile(const std::string& InFile, const std::string& OutFile, bool Overwrite,
                           const std::string& key) {
  return transformFile(InFile, OutFile, Overwrite, false, key);
}

bool Blowfish::transformFile(const std::string& InFile, const std::string& OutFile, bool Overwrite, bool encrypt,
                             const std::string& key) {
  platform::Files& files = platform::current().files();
  // A missing input, an existing output without Overwrite, or an unreadable or empty input all
  // give false before anything is written.
  if (!wholeFileExists(files, InFile)) return false;
  if (!Overwrite && wholeFileExists(files, OutFile)) return false;
  std::string content;
  if (readWholeFile(files, InFile, content) != platform::status::Success || content.empty()) return false;
  std::vector<std::uint8_t> buffer(content.begin(), content.end());
  if (encrypt) {
    try {
      EncryptByte(buffer, key);
    } catch (const EngineError&) {
      return false;
    }
  } else {
    // Checked here because DecryptByte would leave such a buffer unchanged, and the input would
    // then be written out as it was.
    if (buffer.size() % kBlock != 0) return false;
    DecryptByte(buffer, key);
  }
  // The result is whether the write reports Success.
  return writeFileAtomically(files, OutFile, std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.size())) ==
         platform::status::Success;
}

}  // namespace pgv::engine
