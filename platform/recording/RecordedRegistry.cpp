// The Registry decorator of a RecordedPlatform: recorded deletions and writes, and in a
// preview an overlay that shows the registry as the clean would leave it.

#include "platform/recording/RecordedRegistry.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/Codepage.h"

namespace pgv::platform {
namespace {

// Only the predefined roots have a name here; for any other handle pathOf falls back to the
// handles this decorator tracked.
const char* rootName(HKEY root) {
  switch (root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    case 0x80000004u: return "HKEY_PERFORMANCE_DATA";
    case 0x80000005u: return "HKEY_CURRENT_CONFIG";
    case 0x80000006u: return "HKEY_DYN_DATA";
    default: return nullptr;
  }
}

// Yields "" once no separator is left, which ends the upward walk in removedKey: "A\B\C" gives
// "A\B", then "A", then "".
std::string parentOf(const std::string& path) {
  const auto cut = path.find_last_of('\\');
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// "Software\x\\" becomes "Software\x", so "x" and "x\" name the same key, and a subkey made only
// of separators counts as empty.
std::string withoutTrailingSeparators(std::string_view text) {
  while (!text.empty() && text.back() == '\\') text.remove_suffix(1);
  return std::string(text);
}

// The name of a deleted item as the summary shows it (program Unicode).
std::string shown(const std::string& ansiPath) { return ansiToUtf8(ansiPath); }

}  // namespace

// Byte by byte; the cast to unsigned char keeps bytes above 127 valid arguments for toupper.
std::string RecordedRegistry::upper(std::string_view text) {
  std::string key(text);
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return key;
}

std::string RecordedRegistry::keyOf(std::string_view path) {
  std::string key = upper(path);
  // HKEY_CLASSES_ROOT is the machine's classes key under another name: a key deleted
  // through one name is gone under the other too.
  constexpr std::string_view kClassesRoot = "HKEY_CLASSES_ROOT";
  // The check on the following character keeps a longer name that merely starts with the root name
  // from matching. Example: "HKEY_CLASSES_ROOT\.TXT" becomes
  // "HKEY_LOCAL_MACHINE\SOFTWARE\CLASSES\.TXT".
  if (key.starts_with(kClassesRoot) && (key.size() == kClassesRoot.size() || key[kClassesRoot.size()] == '\\')) {
    key.replace(0, kClassesRoot.size(), "HKEY_LOCAL_MACHINE\\SOFTWARE\\CLASSES");
  }
  return key;
}

std::string RecordedRegistry::pathOf(HKEY key) const {
  if (const char* root = rootName(key)) return root;
  const auto found = paths_.find(key);
  return found == paths_.end() ? std::string() : found->second;
}

// Yields "" when the parent's path is unknown; removedKey is then false, and openKey and createKey
// in perform mode do not track the new handle.
std::string RecordedRegistry::childPath(HKEY parent, std::string_view subKey) const {
  const std::string base = pathOf(parent);
  if (base.empty()) return {};
  const std::string sub = withoutTrailingSeparators(subKey);
  return sub.empty() ? base : base + "\\" + sub;
}

// Walks from the key up through each ancestor, so deleting "A\B" also hides "A\B\C\D".
bool RecordedRegistry::removedKey(const std::string& path) const {
  if (removedKeys_.empty() || path.empty()) return false;
  for (std::string at = keyOf(path); !at.empty(); at = parentOf(at)) {
    if (removedKeys_.count(at)) return true;
  }
  return false;
}

// One string per value: the key's compare form, a newline, then the upper-cased value name.
bool RecordedRegistry::removedValue(const std::string& keyPath, std::string_view name) const {
  return !removedValues_.empty() && removedValues_.count(keyOf(keyPath) + "\n" + upper(name)) != 0;
}

// These counts decide whether enumKey, enumValue and queryInfoKey must filter; zero sends them
// straight to the inner registry.
std::uint32_t RecordedRegistry::removedSubKeysOf(const std::string& path) const {
  const auto found = removedSubKeyCount_.find(keyOf(path));
  return found == removedSubKeyCount_.end() ? 0 : found->second;
}

std::uint32_t RecordedRegistry::removedValuesOf(const std::string& path) const {
  const auto found = removedValueCount_.find(keyOf(path));
  return found == removedValueCount_.end() ? 0 : found->second;
}

// In a preview, a removed key or anything under one is missing. Nothing exists under a
// preview-only key, so only reopening that key itself (an empty subkey) succeeds, giving a fresh
// preview handle.
Status RecordedRegistry::openKey(HKEY parent, std::string_view subKey, std::uint32_t access, HKEY& result) {
  const std::string path = childPath(parent, subKey);
  if (recorder_.preview()) {
    if (removedKey(path)) return status::FileNotFound;
    if (isPreviewKey(parent)) {
      if (!withoutTrailingSeparators(subKey).empty()) return status::FileNotFound;
      result = nextPreviewKey_;
      nextPreviewKey_ += 4;
      previewKeys_.insert(result);
      track(result, path);
      return status::Success;
    }
  }
  const Status s = inner_.openKey(parent, subKey, access, result);
  if (s == status::Success && !path.empty()) track(result, path);
  return s;
}

Status RecordedRegistry::createKey(HKEY parent, std::string_view subKey, std::uint32_t access, HKEY& result,
                                   std::uint32_t* disposition) {
  const std::string path = childPath(parent, subKey);
  if (!recorder_.preview()) {
    // The disposition is always fetched locally, so a caller passing null still gets the decision
    // on whether to record: only a new key or a failure is recorded, an opened existing one is
    // not.
    std::uint32_t how = 0;
    const Status s = inner_.createKey(parent, subKey, access, result, &how);
    if (disposition) *disposition = how;
    if (s == status::Success && !path.empty()) track(result, path);
    if (s != status::Success || how == REG_CREATED_NEW_KEY) recorder_.add(RecordKind::RegistryWrite, shown(path), 0, s);
    return s;
  }
  // Going through this decorator's own openKey means a key the preview removed is created anew
  // rather than opened.
  if (openKey(parent, subKey, access, result) == status::Success) {
    if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
    return status::Success;
  }
  // Handles handed out step by 4 from nextPreviewKey_, so each preview key is distinct.
  result = nextPreviewKey_;
  nextPreviewKey_ += 4;
  previewKeys_.insert(result);
  track(result, path);
  if (disposition) *disposition = REG_CREATED_NEW_KEY;
  recorder_.add(RecordKind::RegistryWrite, shown(path), 0, status::Success);
  return status::Success;
}

Status RecordedRegistry::queryValue(HKEY key, std::string_view valueName, std::uint32_t* type, std::uint8_t* data,
                                    std::uint32_t* size) {
  // A preview-only key holds no values, and a value this preview deleted reads as missing.
  if (recorder_.preview() && (isPreviewKey(key) || removedValue(pathOf(key), valueName))) return status::FileNotFound;
  return inner_.queryValue(key, valueName, type, data, size);
}

Status RecordedRegistry::setValue(HKEY key, std::string_view valueName, std::uint32_t type, const std::uint8_t* data,
                                  std::uint32_t size) {
  const std::string path = pathOf(key) + "\\" + std::string(valueName);
  // The recorded size is the data size given, whether or not the write happened.
  const Status s = recorder_.preview() ? Status(status::Success) : inner_.setValue(key, valueName, type, data, size);
  recorder_.add(RecordKind::RegistryWrite, shown(path), size, s);
  return s;
}

// Goes through this decorator's own openKey and enumKey, so in a preview subkeys it removed do not
// count. Any status other than NoMoreItems at index 0 is taken as a subkey being there.
bool RecordedRegistry::hasVisibleSubKeys(HKEY parent, std::string_view subKey) {
  HKEY key = 0;
  if (openKey(parent, subKey, regaccess::EnumerateSubKeys, key) != status::Success) return false;
  char name[256];
  const bool any = enumKey(key, 0, name, sizeof name) != status::NoMoreItems;
  closeKey(key);
  return any;
}

// Uses this decorator's own enumeration, so a preview leaves out values it already removed; a
// value whose size query fails is listed with size 0.
std::vector<std::pair<std::string, std::uint32_t>> RecordedRegistry::valuesOf(HKEY parent, std::string_view subKey) {
  std::vector<std::pair<std::string, std::uint32_t>> values;
  HKEY key = 0;
  if (openKey(parent, subKey, regaccess::QueryValue, key) != status::Success) return values;
  std::vector<char> name(16384);
  for (std::uint32_t i = 0;; ++i) {
    std::uint32_t length = static_cast<std::uint32_t>(name.size());
    if (enumValue(key, i, name.data(), &length, nullptr) != status::Success) break;
    std::string valueName(name.data(), length);
    std::uint32_t type = 0;
    std::uint32_t size = 0;
    if (queryValue(key, valueName, &type, nullptr, &size) != status::Success) size = 0;
    values.emplace_back(std::move(valueName), size);
  }
  closeKey(key);
  return values;
}

Status RecordedRegistry::deleteKey(HKEY parent, std::string_view subKey) {
  const std::string path = childPath(parent, subKey);
  if (!recorder_.preview()) {
    // The values are read before the deletion, since afterwards they can no longer be read; they
    // are recorded only when the deletion succeeded, while the key is recorded with its outcome
    // either way.
    const auto values = valuesOf(parent, subKey);
    const Status s = inner_.deleteKey(parent, subKey);
    if (s == status::Success) {
      for (const auto& [name, size] : values) recorder_.add(RecordKind::RegistryValue, shown(path + "\\" + name), size, s);
    }
    recorder_.add(RecordKind::RegistryKey, shown(path), 0, s);
    return s;
  }
  if (withoutTrailingSeparators(subKey).empty()) return inner_.deleteKey(parent, subKey);  // the inner's refusal
  HKEY key = 0;
  // A missing or already removed key returns that failure and records nothing.
  if (const Status s = openKey(parent, subKey, regaccess::QueryValue, key); s != status::Success) return s;
  const bool previewOnly = isPreviewKey(key);
  closeKey(key);
  // A key that still shows subkeys is refused as the registry would refuse it, and the refusal is
  // recorded.
  if (hasVisibleSubKeys(parent, subKey)) {
    recorder_.add(RecordKind::RegistryKey, shown(path), 0, status::AccessDenied);
    return status::AccessDenied;
  }
  // A key made only by this preview's createKey is hidden afterwards but not recorded as a
  // removal.
  if (!previewOnly) {
    for (const auto& [name, size] : valuesOf(parent, subKey)) {
      recorder_.add(RecordKind::RegistryValue, shown(path + "\\" + name), size, status::Success);
    }
    recorder_.add(RecordKind::RegistryKey, shown(path), 0, status::Success);
  }
  // The parent's count is raised so its enumerations and queryInfoKey close ranks around the
  // removed key.
  const std::string id = keyOf(path);
  removedKeys_.insert(id);
  ++removedSubKeyCount_[parentOf(id)];
  return status::Success;
}

Status RecordedRegistry::deleteValue(HKEY key, std::string_view valueName) {
  const std::string keyPath = pathOf(key);
  const std::string path = keyPath + "\\" + std::string(valueName);
  std::uint32_t type = 0;
  std::uint32_t size = 0;
  // The size is read before deleting. In perform mode a value that is not there still goes to the
  // inner delete and is recorded with size 0.
  const Status found = queryValue(key, valueName, &type, nullptr, &size);
  if (!recorder_.preview()) {
    const Status s = inner_.deleteValue(key, valueName);
    recorder_.add(RecordKind::RegistryValue, shown(path), found == status::Success ? size : 0, s);
    return s;
  }
  // In a preview a missing or already removed value returns the query's failure with nothing
  // recorded.
  if (found != status::Success) return found;
  recorder_.add(RecordKind::RegistryValue, shown(path), size, status::Success);
  removedValues_.insert(keyOf(keyPath) + "\n" + upper(valueName));
  ++removedValueCount_[keyOf(keyPath)];
  return status::Success;
}

Status RecordedRegistry::enumKey(HKEY key, std::uint32_t index, char* name, std::uint32_t nameSize) {
  if (!recorder_.preview()) return inner_.enumKey(key, index, name, nameSize);
  if (isPreviewKey(key)) return status::NoMoreItems;
  const std::string path = pathOf(key);
  if (removedSubKeysOf(path) == 0) return inner_.enumKey(key, index, name, nameSize);
  // The deleted subkeys are skipped: the visible ones keep their order and close ranks.
  char buffer[1024];
  std::uint32_t visible = 0;
  for (std::uint32_t i = 0;; ++i) {
    const Status s = inner_.enumKey(key, i, buffer, sizeof buffer);
    if (s != status::Success) return s;
    if (removedKey(path + "\\" + buffer)) continue;
    if (visible++ < index) continue;
    const std::size_t length = std::strlen(buffer);
    // The caller's buffer must also hold the terminator.
    if (length + 1 > nameSize) return status::MoreData;
    std::memcpy(name, buffer, length + 1);
    return status::Success;
  }
}

Status RecordedRegistry::enumValue(HKEY key, std::uint32_t index, char* name, std::uint32_t* nameSize,
                                   std::uint32_t* type) {
  if (!recorder_.preview()) return inner_.enumValue(key, index, name, nameSize, type);
  if (isPreviewKey(key)) return status::NoMoreItems;
  const std::string path = pathOf(key);
  if (removedValuesOf(path) == 0) return inner_.enumValue(key, index, name, nameSize, type);
  // Same mapping as enumKey. On success *nameSize holds the name's length without the terminator;
  // a null nameSize or one too small yields MoreData.
  std::vector<char> buffer(16384);
  std::uint32_t visible = 0;
  for (std::uint32_t i = 0;; ++i) {
    std::uint32_t length = static_cast<std::uint32_t>(buffer.size());
    std::uint32_t valueType = 0;
    const Status s = inner_.enumValue(key, i, buffer.data(), &length, &valueType);
    if (s != status::Success) return s;
    const std::string_view found(buffer.data(), length);
    if (removedValue(path, found)) continue;
    if (visible++ < index) continue;
    if (!nameSize || length + 1 > *nameSize) return status::MoreData;
    std::memcpy(name, found.data(), length);
    name[length] = '\0';
    *nameSize = length;
    if (type) *type = valueType;
    return status::Success;
  }
}

Status RecordedRegistry::queryInfoKey(HKEY key, RegKeyInfo& info) {
  if (!recorder_.preview()) return inner_.queryInfoKey(key, info);
  if (isPreviewKey(key)) {
    info = RegKeyInfo{};
    return status::Success;
  }
  const Status s = inner_.queryInfoKey(key, info);
  if (s != status::Success) return s;
  const std::string path = pathOf(key);
  // The removed counts are subtracted, held at zero by min.
  info.subKeys -= std::min(info.subKeys, removedSubKeysOf(path));
  info.values -= std::min(info.values, removedValuesOf(path));
  return s;
}

// Forgets the handle's path in every mode; a preview-only handle never reached the inner registry,
// so it is not closed there.
Status RecordedRegistry::closeKey(HKEY key) {
  paths_.erase(key);
  if (previewKeys_.erase(key)) return status::Success;
  return inner_.closeKey(key);
}

}  // namespace pgv::platform
