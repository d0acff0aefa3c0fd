/*
 * Gives each IE test a fresh machine. SetUp installs global registry log hooks that record entries
 * in logLines, seeds Shell Folders with the k* paths, creates the Logs folder and routes ie's
 * callbacks into shown, hideUrlsDone and errors. The helpers map C:-relative paths to host paths
 * through machine.hostC.
 */
#include "tests/cleaners/IEFixture.h"

#include <filesystem>
#include <fstream>

#include "engine/services/Logger.h"
#include "tests/support/TempDir.h"

namespace pgv::test {

void IETest::SetUp() {
  engine::RegistryLogHooks hooks;
  // The argument is ignored, so every message text is this same prefix.
  hooks.messageText = [](std::string_view) { return std::string("Registry entry removed: "); };
  // Section and text are joined with no separator, then also passed on to the Logger.
  hooks.addToLog = [this](const std::string& section, const std::string& txt) {
    logLines.push_back(section + txt);
    engine::Logger().AddToLog(section, txt);
  };
  // The hooks are global and capture this; TearDown installs empty hooks so they do not outlive
  // the fixture.
  engine::setRegistryLogHooks(hooks);
  const std::string shellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  setString(engine::HKEY_CURRENT_USER, shellFolders, "Cache", kCache);
  setString(engine::HKEY_CURRENT_USER, shellFolders, "History", kHistory);
  setString(engine::HKEY_CURRENT_USER, shellFolders, "Cookies", kCookies);
  setString(engine::HKEY_CURRENT_USER, shellFolders, "Favorites", kFavorites);
  std::filesystem::create_directories(host("Program Files/Purgavia/Logs"));
  ie.setListener(this);
  ie.setEvents(this);
}

void IETest::put(const std::string& relative, const std::string& content) { writeHostFile(host(relative), content); }

bool IETest::exists(const std::string& relative) const {
  std::error_code ec;
  // symlink_status counts a dangling link as present, and the error_code overload returns
  // not_found instead of throwing.
  return std::filesystem::symlink_status(host(relative), ec).type() != std::filesystem::file_type::not_found;
}

void IETest::writeIndex(const std::string& folder, const platform::UrlCacheIndex& index) {
  std::filesystem::create_directories(host(folder));
  std::ofstream(host(folder + "/index.dat"), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(index.bytes().data()), static_cast<std::streamsize>(index.bytes().size()));
}

std::vector<std::uint8_t> IETest::readBytes(const std::string& relative) const {
  const std::string text = readHostFile(host(relative));
  return {text.begin(), text.end()};
}

std::vector<platform::UrlCacheRecord> IETest::recordsOf(const std::string& relative) const {
  std::string problem;
  const auto index = platform::UrlCacheIndex::parse(readBytes(relative), problem);
  // A parse failure fails the test with the parser's message but returns an empty list, so the
  // test goes on.
  EXPECT_TRUE(index) << relative << ": " << problem;
  return index ? index->records() : std::vector<platform::UrlCacheRecord>{};
}

void IETest::setString(std::int32_t root, const std::string& key, const std::string& name, const std::string& value) {
  engine::cRegistry reg;
  reg.setValueEx(root, key, name, engine::REG_SZ, Variant(), Variant(value));
}

std::string IETest::dayLog() const {
  std::string text;
  std::error_code ec;
  // With error_code, a missing Logs folder just gives empty text.
  for (const auto& entry : std::filesystem::directory_iterator(host("Program Files/Purgavia/Logs"), ec)) {
    text += readHostFile(entry.path().string());
  }
  return text;
}

}  // namespace pgv::test
