#pragma once
// Blowfish: the container cipher of the plug-ins file. See engine/api/Blowfish.h for
// what each operation promises.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/api/Blowfish.h"
#include "engine/plugins/BlowfishCipher.h"

namespace pgv::engine {

class Blowfish : public pgv::Blowfish {
 public:
  // Fills its argument with random bytes; false when it cannot.
  using RandomSource = std::function<bool(std::span<std::uint8_t>)>;

  // The random first block comes from the operating system unless a test gives a source.
  explicit Blowfish(RandomSource random = {});

  void setListener(BlowfishListener* listener) override { listener_ = listener; }
  void setYieldHook(std::function<void()> hook) override { yield_ = std::move(hook); }
  void setKey(const std::string& key) override;

  void EncryptByte(std::vector<std::uint8_t>& byteArray, const std::string& key = "") override;
  void DecryptByte(std::vector<std::uint8_t>& byteArray, const std::string& key = "") override;
  std::string EncryptString(const std::string& Text, const std::string& key = "", bool OutputInHex = false) override;
  std::string DecryptString(std::string& Text, const std::string& key = "", bool IsTextInHex = false) override;
  bool EncryptFile(const std::string& InFile, const std::string& OutFile, bool Overwrite,
                   const std::string& key) override;
  bool DecryptFile(const std::string& InFile, const std::string& OutFile, bool Overwrite,
                   const std::string& key = "") override;

  // The plaintext of an encrypted container, or nullopt when the bytes are no container
  // under the key: a length that is not a whole number of blocks or below two blocks, a
  // size field that does not fit, or padding that is not zero. Raises Progress as
  // DecryptByte does. For readers that must tell a damaged file from a good one.
  std::optional<std::vector<std::uint8_t>> openContainer(std::span<const std::uint8_t> container,
                                                         const std::string& key = "");

  const BlowfishCipher& cipher() const { return cipher_; }

 private:
  class ProgressReporter;

  void useKey(const std::string& key);
  // CBC over whole blocks in place, with progress; the length is a multiple of 8.
  void encryptBlocks(std::span<std::uint8_t> data);
  void decryptBlocks(std::span<std::uint8_t> data, ProgressReporter& progress);
  bool transformFile(const std::string& InFile, const std::string& OutFile, bool Overwrite, bool encrypt,
                     const std::string& key);

  BlowfishCipher cipher_;
  std::optional<std::string> key_;  // the key the schedule was made for; none yet
  RandomSource random_;
  BlowfishListener* listener_ = nullptr;
  std::function<void()> yield_;
};

}  // namespace pgv::engine
