#pragma once
// The bytes of type libraries and of the PE images that carry them, read without the
// operating system: the portable type-library reader and its tests use it.
//
// Every file is untrusted input. Each read is checked against the file's size and the
// structure that contains it; a truncated or malformed image gives nullopt, never a
// read past the end or a loop.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pgv::platform {

// Random access to the bytes of one file.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // Reads count bytes at offset; false when they do not all lie inside the file or
  // cannot be read.
  [[nodiscard]] virtual bool read(std::uint64_t offset, void* out, std::size_t count) = 0;
};

// A ByteSource over bytes in memory (which must outlive it).
class MemoryBytes : public ByteSource {
 public:
  explicit MemoryBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  [[nodiscard]] bool read(std::uint64_t offset, void* out, std::size_t count) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// A GUID as it is stored: Data1, Data2, Data3 little-endian, then Data4's eight bytes.
using GuidBytes = std::array<std::uint8_t, 16>;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case, as the registry writes LIBIDs.
std::string guidRegistryForm(const GuidBytes& guid);

// The LIBID of the type library the file holds: the "TYPELIB" resource named 1 of a PE
// image (PE32 or PE32+; of its languages the neutral one, else the first), or the file
// itself when it starts with a library's signature. The library may be in the MSFT or
// the SLTG format. nullopt when the file holds none.
std::optional<GuidBytes> readTypeLibGuid(ByteSource& file);

// The LIBID of a type library image that starts at offset and is length bytes long.
std::optional<GuidBytes> readLibraryImageGuid(ByteSource& file, std::uint64_t offset, std::uint64_t length);

}  // namespace pgv::platform
