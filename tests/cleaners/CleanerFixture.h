#pragma once
// A fresh machine for the trace cleaners: the Windows XP folders of one user, the
// registry helpers the tests seed and read with, and the clipboard and program starts
// recorded instead of reaching the desktop.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/api/LogListener.h"
#include "engine/api/Variant.h"
#include "tests/support/RecordingServices.h"
#include "tests/support/TestMachine.h"

namespace pgv::test {

// What an engine object raised as ShowLog.
struct ShownLog : LogListener {
  std::vector<std::string> lines;
  void ShowLog(const std::string& Msg) override { lines.push_back(Msg); }
};

// The machine's platform with the clipboard and program starts recorded.
class CleanerPlatform : public platform::Platform {
 public:
  explicit CleanerPlatform(platform::Platform& inner);
  ~CleanerPlatform() override;

  platform::Registry& registry() override { return inner_.registry(); }
  platform::Files& files() override { return inner_.files(); }
  platform::Profile& profile() override { return inner_.profile(); }
  platform::SettingsStore& settings() override { return inner_.settings(); }
  platform::SystemInfo& system() override { return inner_.system(); }
  platform::Clock& clock() override { return inner_.clock(); }
  platform::Environment& environment() override { return inner_.environment(); }
  platform::RecycleBin& recycleBin() override { return inner_.recycleBin(); }
  platform::Clipboard& clipboard() override { return recordedClipboard; }
  platform::ProgramStart& programStart() override { return recordedStarts; }

  RecordingClipboard recordedClipboard;
  RecordingProgramStart recordedStarts;

 private:
  platform::Platform& inner_;
};

class CleanerTest : public ::testing::Test {
 public:
  static constexpr const char* kProfile = "C:\\Documents and Settings\\tester";
  static constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

  // Registry of the machine. Keys are "HKEY_CURRENT_USER\..." style full paths.
  static void setText(const std::string& key, const std::string& name, const std::string& value);
  static void setDword(const std::string& key, const std::string& name, std::int32_t value);
  static std::optional<std::string> text(const std::string& key, const std::string& name);
  static std::optional<std::int32_t> dword(const std::string& key, const std::string& name);
  static bool keyExists(const std::string& key);
  // A key with one value, so that it exists.
  static void makeKey(const std::string& key) { setText(key, "v", "x"); }

 protected:
  CleanerTest();

  // Files of the machine, by Windows path.
  void put(const std::string& path, const std::string& content = "data");
  void makeFolder(const std::string& path);
  bool exists(const std::string& path);
  std::string host(const std::string& path);

  TestMachine machine;
  CleanerPlatform recording{machine.platform()};
  ShownLog shown;
};

}  // namespace pgv::test
