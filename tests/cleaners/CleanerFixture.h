#pragma once
// A fresh machine for the trace cleaners: the Windows XP folders of one user, the
// registry helpers the tests seed and read with, and a shell that records the programs
// started through it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/api/LogListener.h"
#include "engine/api/Variant.h"
#include "platform/Shell.h"
#include "tests/support/TestMachine.h"

namespace pgv::test {

// What an engine object raised as ShowLog.
struct ShownLog : LogListener {
  std::vector<std::string> lines;
  void ShowLog(const std::string& Msg) override { lines.push_back(Msg); }
};

// The platform's shell: notes the command lines started through it, asks nothing.
class RecordingShell : public platform::Shell {
 public:
  struct Start {
    std::string commandLine;
    int show = 0;
  };
  void shellExecute(std::string_view, std::string_view, int) override {}
  void runCommandLine(std::string_view commandLine, int show) override {
    starts.push_back(Start{std::string(commandLine), show});
  }
  std::optional<std::string> browseForFolder() override { return std::nullopt; }
  std::optional<std::string> openFileDialog() override { return std::nullopt; }
  void messageBox(std::string_view) override {}
  std::optional<std::string> inputBox(std::string_view) override { return std::nullopt; }
  bool topLevelWindowExists(std::string_view) override { return false; }

  std::vector<Start> starts;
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
  RecordingShell shell;
  ShownLog shown;
};

}  // namespace pgv::test
