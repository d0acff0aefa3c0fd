#pragma once
// The Registry decorator of a RecordedPlatform.
//
// Perform mode: every call goes to the inner registry; deleted keys and values (with the
// size of the value's data) and written values are recorded with their outcome.
//
// Preview mode: nothing is written. A deleted key or value is checked as the registry
// would check it (missing, a key that still has subkeys), recorded, reported as done and
// from then on hidden from opens, queries and enumerations of the same preview; a key
// that createKey would make is an empty key of the preview alone; written values are
// recorded. flush() writes nothing and dirty() stays false. A key deleted under
// HKEY_CLASSES_ROOT is gone under HKEY_LOCAL_MACHINE\Software\Classes too, and the
// other way round: they are one key.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Registry.h"
#include "platform/recording/CleanRecorder.h"

namespace pgv::platform {

class RecordedRegistry : public Registry {
 public:
  RecordedRegistry(Registry& inner, CleanRecorder& recorder) : inner_(inner), recorder_(recorder) {}

  Status openKey(HKEY parent, std::string_view subKey, std::uint32_t access, HKEY& result) override;
  Status createKey(HKEY parent, std::string_view subKey, std::uint32_t access, HKEY& result,
                   std::uint32_t* disposition) override;
  Status queryValue(HKEY key, std::string_view valueName, std::uint32_t* type, std::uint8_t* data,
                    std::uint32_t* size) override;
  Status setValue(HKEY key, std::string_view valueName, std::uint32_t type, const std::uint8_t* data,
                  std::uint32_t size) override;
  Status deleteKey(HKEY parent, std::string_view subKey) override;
  Status deleteValue(HKEY key, std::string_view valueName) override;
  Status enumKey(HKEY key, std::uint32_t index, char* name, std::uint32_t nameSize) override;
  Status enumValue(HKEY key, std::uint32_t index, char* name, std::uint32_t* nameSize, std::uint32_t* type) override;
  Status queryInfoKey(HKEY key, RegKeyInfo& info) override;
  Status closeKey(HKEY key) override;
  Status connectRegistry(std::string_view machineName, HKEY root, HKEY& result) override {
    return inner_.connectRegistry(machineName, root, result);
  }
  Status flush() override { return recorder_.preview() ? Status(status::Success) : inner_.flush(); }
  bool dirty() const override { return recorder_.preview() ? false : inner_.dirty(); }

 private:
  // The full path of a key as the program names it ("HKEY_CURRENT_USER\Software\x"), in
  // the ANSI code page; "" for a handle this decorator did not open.
  std::string pathOf(HKEY key) const;
  std::string childPath(HKEY parent, std::string_view subKey) const;
  // The form under which keys are compared: upper case, HKEY_CLASSES_ROOT under the
  // name of the key it shows (HKEY_LOCAL_MACHINE\SOFTWARE\CLASSES).
  static std::string keyOf(std::string_view path);
  static std::string upper(std::string_view text);
  // Preview: the key, or a key above it, was deleted by this preview.
  bool removedKey(const std::string& path) const;
  bool removedValue(const std::string& keyPath, std::string_view name) const;
  bool isPreviewKey(HKEY key) const { return previewKeys_.count(key) != 0; }
  // Preview: how many subkeys (values) of the key this preview has deleted.
  std::uint32_t removedSubKeysOf(const std::string& path) const;
  std::uint32_t removedValuesOf(const std::string& path) const;
  bool hasVisibleSubKeys(HKEY parent, std::string_view subKey);
  // The values a key holds (as this preview sees them), with the size of their data: they
  // go with the key.
  std::vector<std::pair<std::string, std::uint32_t>> valuesOf(HKEY parent, std::string_view subKey);
  void track(HKEY handle, std::string path) { paths_[handle] = std::move(path); }

  Registry& inner_;
  CleanRecorder& recorder_;
  std::map<HKEY, std::string> paths_;   // handles opened through this decorator
  std::set<HKEY> previewKeys_;          // preview: keys that exist only in the preview
  HKEY nextPreviewKey_ = 0x7F000000u;
  std::set<std::string> removedKeys_;    // preview: keyOf(path)
  std::set<std::string> removedValues_;  // preview: keyOf(path) + "\n" + upper(name)
  std::map<std::string, std::uint32_t> removedSubKeyCount_;
  std::map<std::string, std::uint32_t> removedValueCount_;
};

}  // namespace pgv::platform
