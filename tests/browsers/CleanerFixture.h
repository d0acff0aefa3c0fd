#pragma once
// A fresh Windows XP machine for the trace cleaners: the user's Shell Folders, the
// engine's log texts and log folder, registry deletions logged as the engine library
// logs them, and helpers to seed and inspect files and registry items.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/api/LogListener.h"
#include "tests/support/TestMachine.h"

namespace pgv::test {

// What a cleaner raised as ShowLog.
struct ShownLog : LogListener {
  std::vector<std::string> shown;
  void ShowLog(const std::string& Msg) override { shown.push_back(Msg); }
  bool has(const std::string& msg) const;
};

class CleanerMachine {
 public:
  static constexpr const char* kShredText = "Shredded:";
  static constexpr const char* kRegistryText = "Deleted:";
  static constexpr const char* kProfile = "Documents and Settings/tester";
  static constexpr const char* kAppData = "Documents and Settings/tester/Application Data";
  static constexpr const char* kPersonal = "Documents and Settings/tester/My Documents";

  CleanerMachine();
  ~CleanerMachine();
  CleanerMachine(const CleanerMachine&) = delete;
  CleanerMachine& operator=(const CleanerMachine&) = delete;

  // A file below drive C: ("d/a.txt"); its Windows path is returned ("C:\d\a.txt").
  std::string put(const std::string& relative, const std::string& content = "trace");
  void makeFolder(const std::string& relative);
  bool existsC(const std::string& relative) const;
  std::string hostC(const std::string& relative) const { return machine.hostC(relative); }
  static std::string windowsPath(const std::string& relative);

  static void setString(std::int32_t root, const std::string& key, const std::string& name, const std::string& value);
  static bool keyExists(std::int32_t root, const std::string& key);
  static bool valueExists(std::int32_t root, const std::string& key, const std::string& name);
  // Sets a value of the user's Shell Folders (both keys, as Windows keeps them).
  static void setShellFolder(const std::string& name, const std::string& value);
  // Makes the machine a Windows 98 one.
  static void makeWindows98();

  // The lines of the day's log file.
  std::vector<std::string> logLines() const;
  // True when the day's log file has a line for the item with the text.
  bool logged(const char* text, const std::string& item) const;

  TestMachine machine;
  ShownLog events;
};

}  // namespace pgv::test

namespace pgv::test {

class CleanerTest : public ::testing::Test, public CleanerMachine {};

// A registry item: a value, or the key itself when value is empty.
struct RegItem {
  std::int32_t root;
  std::string key;
  std::string value;
  std::string fullPath() const;
};

// What a seeding put on the machine: files (drive C:, relative), folders that must
// survive unless removed, registry items.
struct Traces {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::vector<RegItem> registry;
};

// Where a removed file is reported: the live log view and the day's log file, the day's
// log file only, or nowhere (a plain delete).
enum class FileReport { LiveAndDayLog, DayLogOnly, Nowhere };

// One option of a cleaner and exactly what it removes from the seeded machine.
struct OptionCase {
  const char* option;
  std::function<void(LogListener& events)> run;
  std::vector<std::string> removed;  // files and folders, relative to drive C:
  std::vector<RegItem> removedRegistry;
  FileReport report;
};

// On a fresh machine seeded by seed, runs the option and checks that exactly its files,
// folders and registry items went, everything else stayed, and each removal was
// reported where the option reports it (registry items: live and day's log).
void expectOptionRemovesExactly(const std::function<Traces(CleanerMachine&)>& seed, const OptionCase& option);

}  // namespace pgv::test
