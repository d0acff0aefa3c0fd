#pragma once
// The registry cleaner's backup records: one REG_SZ value per clean in
// HKEY_CURRENT_USER\Software\vuzaz2\Backups\Reg, named by the clean's argument, whose
// data is the export text of what the clean deleted (RegistryExport.h) or, in records
// of older versions, a single space.

#include <optional>
#include <string>

#include "platform/Registry.h"

namespace pgv::engine {

inline constexpr const char* kRegBackupKey = "Software\\vuzaz2\\Backups\\Reg";

class RegBackupStore {
 public:
  explicit RegBackupStore(platform::Registry& registry) : registry_(registry) {}

  // Writes record name (UTF-8) with data (ANSI), always as REG_SZ, overwriting a record
  // of the same name. Raises EngineError 26001 (source) when it cannot be written.
  void write(const std::string& name, const std::string& data, const std::string& source);
  // The data of record name (ANSI); nullopt when there is no such record.
  std::optional<std::string> read(const std::string& name);

 private:
  platform::Registry& registry_;
};

}  // namespace pgv::engine
