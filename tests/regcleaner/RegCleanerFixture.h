/*
 * Gives each registry cleaner test its own TestMachine and works on that machine's platform
 * registry with exact types and bytes. setRaw, setString and raw convert key and value names with
 * utf8ToAnsi. sz and dword build the data, and RawValue compares type and bytes together, so a
 * restore must bring back both. records lists the backup values through the engine's own
 * cRegistry. cleaner makes a new Reg_Cleaner wired to the shared RecordedEvents, so events from
 * every cleaner in a test collect in one place.
 */
#pragma once
// A fresh machine for each registry cleaner test, with helpers that write registry
// values and files the way other programs would have left them, and a Reg_Cleaner whose
// events are recorded.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/regcleaner/Reg_Cleaner.h"
#include "platform/Codepage.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestMachine.h"

namespace pgv::test {

inline constexpr const char* kAppPathsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths";
inline constexpr const char* kSharedDllsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDlls";
inline constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr const char* kOpenSaveMruKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSaveMRU\\*";
// The key holding the cleaner's backup records, one value per cleaned item, named by the item.
inline constexpr const char* kBackupKey = "Software\\vuzaz2\\Backups\\Reg";

struct RecordedEvents : Reg_CleanerListener {
  std::vector<std::string> found;
  std::vector<std::string> completed;
  std::vector<std::string> logged;
  void FoundError(const std::string& path) override { found.push_back(path); }
  void Completed(const std::string& result) override { completed.push_back(result); }
  void ShowLog(const std::string& Msg) override { logged.push_back(Msg); }
};

struct RawValue {
  std::uint32_t type = 0;
  std::string data;  // the bytes as RegQueryValueExA gives them
  bool operator==(const RawValue&) const = default;
};

// Adds the terminating NUL that string data carries; sz("1") is two bytes.
inline std::string sz(const std::string& text) { return text + '\0'; }
inline std::string dword(std::uint32_t v) {
  // Little-endian: dword(4096) gives the bytes 00 10 00 00.
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

class RegCleanerTest : public ::testing::Test {
 protected:
  platform::Registry& registry() { return machine_.platform().registry(); }

  void setRaw(platform::HKEY root, const std::string& key, const std::string& name, std::uint32_t type,
              const std::string& data) {
    platform::HKEY handle = 0;
    // An ASSERT failure here ends only this helper, not the calling test.
    ASSERT_EQ(registry().createKey(root, platform::utf8ToAnsi(key), platform::regaccess::AllAccess, handle, nullptr),
              platform::status::Success);
    ASSERT_EQ(registry().setValue(handle, platform::utf8ToAnsi(name), type,
                                  reinterpret_cast<const std::uint8_t*>(data.data()),
                                  static_cast<std::uint32_t>(data.size())),
              platform::status::Success);
    registry().closeKey(handle);
  }
  void setString(platform::HKEY root, const std::string& key, const std::string& name, const std::string& text) {
    setRaw(root, key, name, platform::regtype::Sz, sz(text));
  }
  void createKey(platform::HKEY root, const std::string& key) {
    platform::HKEY handle = 0;
    ASSERT_EQ(registry().createKey(root, key, platform::regaccess::AllAccess, handle, nullptr),
              platform::status::Success);
    registry().closeKey(handle);
  }
  // The first query, with no buffer, gets the size; the second fills the data. This returns
  // nullopt when the key or the value is missing, and a DWORD value yields 4 bytes.
  std::optional<RawValue> raw(platform::HKEY root, const std::string& key, const std::string& name) {
    platform::HKEY handle = 0;
    if (registry().openKey(root, platform::utf8ToAnsi(key), platform::regaccess::QueryValue, handle) !=
        platform::status::Success) {
      return std::nullopt;
    }
    RawValue value;
    std::uint32_t size = 0;
    const std::string ansiName = platform::utf8ToAnsi(name);
    std::optional<RawValue> result;
    if (registry().queryValue(handle, ansiName, &value.type, nullptr, &size) == platform::status::Success) {
      value.data.resize(size);
      if (registry().queryValue(handle, ansiName, &value.type, reinterpret_cast<std::uint8_t*>(value.data.data()),
                                &size) == platform::status::Success) {
        result = value;
      }
    }
    registry().closeKey(handle);
    return result;
  }
  bool keyExists(platform::HKEY root, const std::string& key) {
    platform::HKEY handle = 0;
    if (registry().openKey(root, key, platform::regaccess::QueryValue, handle) != platform::status::Success) return false;
    registry().closeKey(handle);
    return true;
  }
  // The backup records' names in the order the registry lists them.
  std::vector<std::string> records() {
    std::vector<std::string> names;
    std::int32_t count = 0;
    engine::cRegistry reg;
    reg.setClassKey(engine::HKEY_CURRENT_USER);
    reg.setSectionKey(kBackupKey);
    // The count output is not used.
    reg.EnumerateValues(names, count);
    return names;
  }

  // A file of drive C: ("Program Files/App/app.exe").
  void putFile(const std::string& relative) { writeHostFile(machine_.hostC(relative), "MZ"); }

  // A new object on each call; all share events_.
  std::unique_ptr<engine::Reg_Cleaner> cleaner() {
    auto object = std::make_unique<engine::Reg_Cleaner>();
    object->setListener(&events_);
    return object;
  }

  TestMachine machine_;
  RecordedEvents events_;
};

}  // namespace pgv::test
