#pragma once
// A fresh machine with Internet Explorer's folders for one IE test: Shell Folders values
// pointing at C:\Profile\..., a program folder with Logs, and the registry class's log
// lines recorded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/cleaners/IE.h"
#include "engine/services/cRegistry.h"
#include "platform/common/UrlCacheIndex.h"
#include "tests/support/TestMachine.h"

namespace pgv::test {

class IETest : public ::testing::Test, public LogListener, public IEEvents {
 protected:
  static constexpr const char* kCache = "C:\\Profile\\Temporary Internet Files";
  static constexpr const char* kHistory = "C:\\Profile\\History";
  static constexpr const char* kCookies = "C:\\Profile\\Cookies";
  static constexpr const char* kFavorites = "C:\\Profile\\Favorites";

  void SetUp() override;
  void TearDown() override { engine::setRegistryLogHooks({}); }

  void ShowLog(const std::string& Msg) override { shown.push_back(Msg); }
  void HideUrlsDone() override { ++hideUrlsDone; }
  void Error(const std::string& Msg) override { errors.push_back(Msg); }

  // Host paths below drive C: ("Profile/Cookies/a.txt").
  std::string host(const std::string& relative) const { return machine.hostC(relative); }
  void put(const std::string& relative, const std::string& content);
  bool exists(const std::string& relative) const;
  // Writes an index.dat below drive C: (relative folder) with the given records.
  void writeIndex(const std::string& folder, const platform::UrlCacheIndex& index);
  std::vector<std::uint8_t> readBytes(const std::string& relative) const;
  // The records of an index.dat below drive C: (fails the test when it does not parse).
  std::vector<platform::UrlCacheRecord> recordsOf(const std::string& relative) const;
  void setString(std::int32_t root, const std::string& key, const std::string& name, const std::string& value);
  std::string dayLog() const;

  TestMachine machine;
  engine::IE ie;
  std::vector<std::string> shown;
  std::vector<std::string> errors;
  std::vector<std::string> logLines;
  int hideUrlsDone = 0;
};

}  // namespace pgv::test
