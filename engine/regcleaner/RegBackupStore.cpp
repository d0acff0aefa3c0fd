// Writing and reading backup records. They go straight to the registry functions: the
// registry class would store a text holding two "%" signs as an expandable string, and
// a record is always a plain string.

#include "engine/regcleaner/RegBackupStore.h"

#include <vector>

#include "engine/api/EngineError.h"
#include "engine/services/cRegistry.h"
#include "platform/Codepage.h"

namespace pgv::engine {
namespace {

namespace pf = pgv::platform;

using Key = pf::OpenRegistryKey;

}  // namespace

void RegBackupStore::write(const std::string& name, const std::string& data, const std::string& source) {
  Key key(registry_);
  // The message is built once before the calls, so both failures raise the same text naming the
  // record.
  const std::string failure = "Failed to set registry value Key: '" + std::to_string(HKEY_CURRENT_USER) +
                              "',Section: '" + kRegBackupKey + "',Key: '" + name + "'";
  // createKey opens the backup key or makes it, so the first record on a machine needs no setup.
  if (registry_.createKey(pf::HKEY_CURRENT_USER, kRegBackupKey, pf::regaccess::AllAccess, key.out(), nullptr) !=
      pf::status::Success) {
    throw EngineError(kRegistryError, source, failure);
  }
  // The name is converted from UTF-8 to ANSI, and the data is written as given; the size counts
  // the terminating NUL, so "abc" takes 4 bytes.
  if (registry_.setValue(key.get(), pf::utf8ToAnsi(name), pf::regtype::Sz,
                         reinterpret_cast<const std::uint8_t*>(data.c_str()),
                         static_cast<std::uint32_t>(data.size() + 1)) != pf::status::Success) {
    throw EngineError(kRegistryError, source, failure);
  }
}

std::optional<std::string> RegBackupStore::read(const std::string& name) {
  Key key(registry_);
  // Read access only; a missing backup key means there is no record, not an error.
  if (registry_.openKey(pf::HKEY_CURRENT_USER, kRegBackupKey, pf::regaccess::QueryValue, key.out()) !=
      pf::status::Success) {
    return std::nullopt;
  }
  const std::string ansiName = pf::utf8ToAnsi(name);
  std::uint32_t type = 0, size = 0;
  // The first query asks only for the size; a size of zero skips the second query and yields "".
  if (registry_.queryValue(key.get(), ansiName, &type, nullptr, &size) != pf::status::Success) return std::nullopt;
  std::vector<std::uint8_t> data(size);
  if (size > 0 && registry_.queryValue(key.get(), ansiName, &type, data.data(), &size) != pf::status::Success) {
    return std::nullopt;
  }
  data.resize(size);
  std::string text(data.begin(), data.end());
  // The stored terminator is dropped, so a record of a space plus NUL reads back as " "; the
  // stored type is not checked.
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

}  // namespace pgv::engine
