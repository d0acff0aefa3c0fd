#pragma once
// The Blowfish class of the engine library: encrypts and decrypts byte buffers, strings
// and whole files with a Blowfish-family block cipher in cipher-block-chaining mode
// (initialisation vector of eight zero bytes), inside a small container:
//
//   offset 0   4 bytes  a random number 0 .. 2^31-1, little-endian
//   offset 4   4 bytes  a second one
//   offset 8   4 bytes  n, the plaintext length, unsigned little-endian
//   offset 12  n bytes  the plaintext
//   then zero bytes up to the next multiple of 8 (the container's length T)
//
// The encrypted container is stored as it is: an encrypted file is exactly T bytes. The
// random first block (from the operating system's random source) makes equal plaintexts
// encrypt differently. The cipher's initial S-boxes hold the published constants in an
// order of their own, so its output is not that of published Blowfish.
//
// Keys are texts taken in code page 1252; an empty key is never set (the operations then
// go on with the key set before).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/api/ClassIds.h"
#include "engine/api/EngineObject.h"

namespace pgv {

class BlowfishListener {
 public:
  virtual ~BlowfishListener() = default;
  // Progress of a buffer operation in percent, non-decreasing; an operation that
  // completes ends with 100.
  virtual void Progress(std::int32_t Percent) = 0;
};

class Blowfish : public EngineObject {
 public:
  static constexpr const ClassId& kClassId = classid::Blowfish;

  // The Progress event; null stops it.
  virtual void setListener(BlowfishListener* listener) = 0;
  // Called between blocks to let pending window messages be processed.
  virtual void setYieldHook(std::function<void()> hook) = 0;

  // The write-only property key: sets the key; the same key again changes nothing.
  virtual void setKey(const std::string& key) = 0;

  // Replaces the buffer with its encrypted container. Raises EngineError when the
  // random source fails (the buffer is then unchanged).
  virtual void EncryptByte(std::vector<std::uint8_t>& byteArray, const std::string& key = "") = 0;
  // Replaces an encrypted container with its plaintext. A buffer whose deciphered size
  // field does not fit (a wrong key, not a container) is left as the whole deciphered
  // container; a buffer whose length is not a multiple of 8 is left as it is. Neither
  // is reported.
  virtual void DecryptByte(std::vector<std::uint8_t>& byteArray, const std::string& key = "") = 0;

  // The text's code page 1252 bytes encrypted; the result is one character per byte, or
  // two upper-case hexadecimal digits per byte when OutputInHex.
  virtual std::string EncryptString(const std::string& Text, const std::string& key = "",
                                    bool OutputInHex = false) = 0;
  // With IsTextInHex, Text's digit pairs are first turned into bytes and that text is
  // stored back into Text; then the bytes are decrypted and returned as text.
  virtual std::string DecryptString(std::string& Text, const std::string& key = "", bool IsTextInHex = false) = 0;

  // Encrypts (decrypts) the whole file InFile into OutFile. False when InFile is missing
  // or empty, when OutFile exists and Overwrite is false, when an input to decrypt is
  // not a whole number of blocks, or when reading or writing fails; OutFile is then
  // unchanged. On success OutFile holds exactly the result (it is replaced as a whole, so
  // nothing of a longer earlier file remains). A wrong key is no failure: the deciphered
  // container is written as it is.
  virtual bool EncryptFile(const std::string& InFile, const std::string& OutFile, bool Overwrite,
                           const std::string& key) = 0;
  virtual bool DecryptFile(const std::string& InFile, const std::string& OutFile, bool Overwrite,
                           const std::string& key = "") = 0;
};

}  // namespace pgv
