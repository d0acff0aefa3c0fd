#pragma once
// A fresh machine for the Schedule class, with the engine library's own class table
// behind the objects a scheduled run creates, and registry helpers for its keys.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/api/Schedule.h"
#include "tests/support/TestMachine.h"

namespace pgv::test {

// What a Schedule raised, in order: "option <check box>" and "log <message>".
struct ScheduleEvents : ScheduleListener {
  std::vector<std::string> events;
  void AddToLog(const std::string& Msg) override { events.push_back("log " + Msg); }
  void OptionStarting(const std::string& checkBox) override { events.push_back("option " + checkBox); }
  std::vector<std::string> options() const;
};

class ScheduleTest : public ::testing::Test {
 public:
  static constexpr const char* kScheduleKey = "Software\\vuzaz2\\schedule";

  // HKEY_CURRENT_USER values.
  static void setText(const std::string& key, const std::string& name, const std::string& value);
  static std::optional<std::string> text(const std::string& key, const std::string& name);
  static bool keyExists(const std::string& key);
  // A check box stored for a profile.
  static void storeCheckBox(const std::string& profile, const std::string& name, const std::string& value);

 protected:
  ScheduleTest();
  ~ScheduleTest() override;

  TestMachine machine;
};

}  // namespace pgv::test
