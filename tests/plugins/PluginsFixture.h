#pragma once
// A fresh machine for the plug-ins: the engine's log texts and log folder, the registry
// class logging as the engine library does, and helpers to write and read the plug-ins
// file and to look for plain copies of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/plugins/Plugins.h"
#include "tests/support/TestMachine.h"

namespace pgv::test {

struct PluginEvents : PluginsListener {
  std::vector<std::string> shown;
  void ShowLog(const std::string& Msg) override { shown.push_back(Msg); }
};

class PluginsTest : public ::testing::Test {
 protected:
  static constexpr const char* kPluginsFile = "Program Files/Purgavia/plugins/plugins.dll";

  PluginsTest();
  ~PluginsTest() override;

  // Writes a file below drive C: ("d/a.txt"); returns its Windows path.
  std::string put(const std::string& relative, const std::string& content);
  std::string hostC(const std::string& relative) const { return machine.hostC(relative); }
  bool existsC(const std::string& relative) const;
  // Stores text as the plug-ins file, encrypted as the program does.
  void storePlain(const std::string& text);
  // The plug-ins file's text, deciphered strictly; "<damaged>" when it cannot be.
  std::string storedPlain() const;
  // Registry helpers on HKEY_CURRENT_USER / HKEY_LOCAL_MACHINE.
  void setValue(std::int32_t root, const std::string& key, const std::string& name, const std::string& value);
  bool keyExists(std::int32_t root, const std::string& key);
  bool valueExists(std::int32_t root, const std::string& key, const std::string& name);
  // The lines of the day's log file.
  std::vector<std::string> logLines() const;
  // Host files of the machine, links not followed, whose content holds needle.
  std::vector<std::string> filesHolding(const std::string& needle) const;

  TestMachine machine;
  engine::Plugins plugins;
  PluginEvents events;
};

}  // namespace pgv::test
