#pragma once
// Registry values moved with their type and bytes exactly as stored (a REG_BINARY
// password stays REG_BINARY, byte for byte), for the privacy switches' backups.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pgv::engine {

struct RawRegistryValue {
  std::uint32_t type = 0;
  std::vector<std::uint8_t> data;
  bool operator==(const RawRegistryValue&) const = default;
};

// The value as stored; nullopt when the key or value is missing.
std::optional<RawRegistryValue> readRawValue(std::int32_t root, const std::string& key, const std::string& name);
// Writes the value, creating the key; false when it cannot be written.
bool writeRawValue(std::int32_t root, const std::string& key, const std::string& name, const RawRegistryValue& value);
// Copies one value and reads the copy back; true only when the copy holds the same type
// and bytes.
bool copyRawValue(std::int32_t fromRoot, const std::string& fromKey, std::int32_t toRoot, const std::string& toKey,
                  const std::string& name);

}  // namespace pgv::engine
