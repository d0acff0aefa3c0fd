/*
 * Prepares a fresh machine for each plug-ins test and gives tests ways to set it up and check it.
 * The constructor writes both skin message files with the two texts that cleaning log lines begin
 * with, and creates the Logs folder. It also routes the registry class's logging through the
 * engine's message lookup and Logger, and attaches the recording listener to the plugins object.
 * The destructor resets those hooks to an empty set. The helpers map drive-C paths to host files
 * and Windows paths, write and decipher the plug-ins file, query the registry through cRegistry,
 * and scan the machine's folder for text.
 */
#include "tests/plugins/PluginsFixture.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "engine/plugins/Blowfish.h"
#include "engine/plugins/PluginsFile.h"
#include "engine/services/Logger.h"
#include "engine/services/ModuleHelpers.h"
#include "engine/services/cRegistry.h"

namespace pgv::test {

PluginsTest::PluginsTest() {
  // The engine reads the English file unless a language is chosen; both say the same here.
  for (const char* file : {"msgs.ini", "msgsg.ini"}) {
    // Both files carry msg15 and msg16, so log lines read "Removed registry entry: …" or "Shredded
    // file: …" whichever file the engine picks.
    writeHostFile(hostC(std::string("Program Files/Purgavia/skin/") + file),
                  "[QMR]\r\nmsg15=Removed registry entry:\r\nmsg16=Shredded file:\r\n");
  }
  // The empty placeholder makes the Logs folder exist; logLines reads the day's log from it.
  writeHostFile(hostC("Program Files/Purgavia/Logs/.keep"), "");
  engine::RegistryLogHooks hooks;
  hooks.messageText = [](std::string_view key) { return engine::EngineMessage(key); };
  hooks.addToLog = [](const std::string& section, const std::string& txt) { engine::Logger().AddToLog(section, txt); };
  // The hooks are installed for every test of this fixture and reset in the destructor.
  engine::setRegistryLogHooks(hooks);
  plugins.setListener(&events);
}

PluginsTest::~PluginsTest() { engine::setRegistryLogHooks({}); }

std::string PluginsTest::put(const std::string& relative, const std::string& content) {
  writeHostFile(hostC(relative), content);
  // For example, put("d/a.txt", …) writes the host file and returns "C:\d\a.txt".
  std::string path = "C:\\" + relative;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

bool PluginsTest::existsC(const std::string& relative) const {
  std::error_code error;
  // symlink_status does not follow a link, so a link counts as present even if its target is gone
  // or elsewhere. The error_code overload does not throw, and a path that cannot be examined reads
  // as absent.
  return std::filesystem::exists(std::filesystem::symlink_status(hostC(relative), error));
}

void PluginsTest::storePlain(const std::string& text) {
  // An ASSERT failure inside this void helper ends only the helper; the test goes on.
  ASSERT_TRUE(engine::PluginsFile::write(std::vector<std::uint8_t>(text.begin(), text.end())));
}

std::string PluginsTest::storedPlain() const {
  const std::string encrypted = readHostFile(hostC(kPluginsFile));
  engine::Blowfish fish;
  // The file is deciphered with the same key the program uses; an empty result means the container
  // was refused.
  const auto plain =
      fish.openContainer(std::vector<std::uint8_t>(encrypted.begin(), encrypted.end()), engine::PluginsFile::kKey);
  return plain ? std::string(plain->begin(), plain->end()) : "<damaged>";
}

void PluginsTest::setValue(std::int32_t root, const std::string& key, const std::string& name,
                           const std::string& value) {
  engine::cRegistry reg;
  reg.setValueEx(root, key, name, engine::REG_SZ, Variant(), Variant(value));
}

bool PluginsTest::keyExists(std::int32_t root, const std::string& key) {
  engine::cRegistry reg;
  reg.setClassKey(root);
  reg.setSectionKey(key);
  return reg.KeyExists();
}

bool PluginsTest::valueExists(std::int32_t root, const std::string& key, const std::string& name) {
  engine::cRegistry reg;
  std::vector<std::string> names;
  std::int32_t count = 0;
  reg.setClassKey(root);
  reg.setSectionKey(key);
  // The count output is not used; membership is an exact, case-sensitive name match.
  reg.EnumerateValues(names, count);
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::string> PluginsTest::logLines() const {
  std::istringstream in(readHostFile(hostC("Program Files/Purgavia/Logs/1-1-2006_Log.txt")));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> PluginsTest::filesHolding(const std::string& needle) const {
  std::vector<std::string> found;
  namespace fs = std::filesystem;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(machine.folder())) {
    // The iterator does not descend into directory links by default, and file links are skipped
    // here, so content reached only through a link is never reported.
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    if (readHostFile(entry.path().string()).find(needle) != std::string::npos) found.push_back(entry.path().string());
  }
  return found;
}

}  // namespace pgv::test
