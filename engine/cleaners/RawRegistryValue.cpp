// Registry values with their type and bytes, through the platform's registry functions.

#include "engine/cleaners/RawRegistryValue.h"

#include "platform/Codepage.h"
#include "platform/Platform.h"

namespace pgv::engine {
namespace {

namespace pf = pgv::platform;


}  // namespace

std::optional<RawRegistryValue> readRawValue(std::int32_t root, const std::string& key, const std::string& name) {
  pf::Registry& registry = pf::current().registry();
  pf::OpenRegistryKey k(registry);
  if (registry.openKey(static_cast<pf::HKEY>(root), pf::utf8ToAnsi(key), pf::regaccess::QueryValue, k.out()) !=
      pf::status::Success) {
    return std::nullopt;
  }
  // The name is converted once, because both queries need the same ANSI form.
  const std::string ansiName = pf::utf8ToAnsi(name);
  RawRegistryValue value;
  std::uint32_t size = 0;
  // The first query passes no buffer and only learns the size of the data; the second fills a
  // buffer of that size.
  if (registry.queryValue(k.get(), ansiName, &value.type, nullptr, &size) != pf::status::Success) return std::nullopt;
  value.data.resize(size);
  if (registry.queryValue(k.get(), ansiName, &value.type, value.data.data(), &size) != pf::status::Success) {
    return std::nullopt;
  }
  // The size written back by the second query is kept, in case it differs from the first.
  value.data.resize(size);
  return value;
}

bool writeRawValue(std::int32_t root, const std::string& key, const std::string& name, const RawRegistryValue& value) {
  pf::Registry& registry = pf::current().registry();
  pf::OpenRegistryKey k(registry);
  // createKey opens the key or creates it when missing, with the full access that setValue needs.
  if (registry.createKey(static_cast<pf::HKEY>(root), pf::utf8ToAnsi(key), pf::regaccess::AllAccess, k.out(),
                         nullptr) != pf::status::Success) {
    return false;
  }
  // The bytes go in under the stored type unchanged, so a REG_BINARY value stays REG_BINARY.
  return registry.setValue(k.get(), pf::utf8ToAnsi(name), value.type, value.data.data(),
                           static_cast<std::uint32_t>(value.data.size())) == pf::status::Success;
}

bool copyRawValue(std::int32_t fromRoot, const std::string& fromKey, std::int32_t toRoot, const std::string& toKey,
                  const std::string& name) {
  const auto value = readRawValue(fromRoot, fromKey, name);
  if (!value || !writeRawValue(toRoot, toKey, name, *value)) return false;
  // The optionals compare the type and bytes through the defaulted operator==, so a copy that
  // reads back differently, or not at all, gives false.
  return readRawValue(toRoot, toKey, name) == value;
}

}  // namespace pgv::engine
