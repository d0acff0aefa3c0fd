/*
 * Builds a simulated Windows XP drive for cleaner tests and checks what one cleaner option
 * removed. The constructor writes the message files, the log folder and the Shell Folders values
 * the engine reads, and routes the registry class's deletion logging into the engine's logger. The
 * helpers map paths relative to drive C: to host paths and Windows paths, and read and write the
 * registry through the engine's cRegistry. expectOptionRemovesExactly seeds a fresh machine, runs
 * one option with the machine's event list as listener, then compares every seeded file, folder
 * and registry item with the option's removal lists and checks where each removal was reported:
 * the day's log file lines and the ShowLog messages.
 */
#include "tests/browsers/CleanerFixture.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "engine/services/Logger.h"
#include "engine/services/ModuleHelpers.h"
#include "engine/services/cRegistry.h"

namespace pgv::test {

// Matches whole messages only; a message that merely contains msg does not count.
bool ShownLog::has(const std::string& msg) const { return std::find(shown.begin(), shown.end(), msg) != shown.end(); }

CleanerMachine::CleanerMachine() {
  // The engine reads the English file unless a language is chosen; both say the same here.
  for (const char* file : {"msgs.ini", "msgsg.ini"}) {
    // Both message files give the same texts: msg15 the registry text and msg16 the shred text, so
    // log lines end in words the checks know.
    writeHostFile(hostC(std::string("Program Files/Purgavia/skin/") + file),
                  std::string("[QMR]\r\nmsg15=") + kRegistryText + "\r\nmsg16=" + kShredText + "\r\n");
  }
  // The empty file makes the Logs folder exist so the engine can write the day's log.
  writeHostFile(hostC("Program Files/Purgavia/Logs/.keep"), "");
  // The engine library's registry class logs its deletions so.
  engine::RegistryLogHooks hooks;
  // Registry deletions look their text up through EngineMessage and write through Logger; the
  // destructor clears these hooks so none outlives the machine.
  hooks.messageText = [](std::string_view key) { return engine::EngineMessage(key); };
  hooks.addToLog = [](const std::string& section, const std::string& txt) { engine::Logger().AddToLog(section, txt); };
  engine::setRegistryLogHooks(std::move(hooks));
  setShellFolder("AppData", windowsPath(kAppData));
  setShellFolder("Personal", windowsPath(kPersonal));
  // The folders the Shell Folders values name are created empty, so cleaners find them even when a
  // seed puts nothing there.
  makeFolder(kAppData);
  makeFolder(kPersonal);
  makeFolder("WINDOWS");
  makeFolder("Program Files");
}

CleanerMachine::~CleanerMachine() { engine::setRegistryLogHooks({}); }

std::string CleanerMachine::windowsPath(const std::string& relative) {
  std::string path = "C:\\" + relative;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::string CleanerMachine::put(const std::string& relative, const std::string& content) {
  writeHostFile(hostC(relative), content);
  return windowsPath(relative);
}

// Relies on writeHostFile creating missing parent folders; deleting the probe afterwards leaves
// the folder empty.
void CleanerMachine::makeFolder(const std::string& relative) {
  writeHostFile(hostC(relative + "/.probe"), "");
  std::remove(hostC(relative + "/.probe").c_str());
}

bool CleanerMachine::existsC(const std::string& relative) const { return hostFileExists(hostC(relative)); }

void CleanerMachine::setString(std::int32_t root, const std::string& key, const std::string& name,
                            const std::string& value) {
  engine::cRegistry reg;
  reg.setValueEx(root, key, name, engine::REG_SZ, Variant(), Variant(value));
}

bool CleanerMachine::keyExists(std::int32_t root, const std::string& key) {
  engine::cRegistry reg;
  reg.setClassKey(root);
  reg.setSectionKey(key);
  return reg.KeyExists();
}

bool CleanerMachine::valueExists(std::int32_t root, const std::string& key, const std::string& name) {
  engine::cRegistry reg;
  reg.setClassKey(root);
  reg.setSectionKey(key);
  std::vector<std::string> names;
  std::int32_t count = 0;
  // The names are compared exactly, so a value whose letter case differs counts as absent; count
  // is not used.
  reg.EnumerateValues(names, count);
  return std::find(names.begin(), names.end(), name) != names.end();
}

void CleanerMachine::setShellFolder(const std::string& name, const std::string& value) {
  const std::string explorer = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";
  setString(engine::HKEY_CURRENT_USER, explorer + "Shell Folders", name, value);
  setString(engine::HKEY_CURRENT_USER, explorer + "User Shell Folders", name, value);
}

void CleanerMachine::makeWindows98() {
  setString(engine::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", "VersionNumber", "4.10.2222");
}

std::vector<std::string> CleanerMachine::logLines() const {
  // Trailing carriage returns are stripped so CRLF lines compare like plain ones.
  std::istringstream in(readHostFile(hostC("Program Files/Purgavia/Logs/1-1-2006_Log.txt")));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// For text "Shredded:" and item "C:\A\b.txt" the tail is "\tshredded: c:\a\b.txt"; any line ending
// in it matches, whatever stands before the tab.
bool CleanerMachine::logged(const char* text, const std::string& item) const {
  // Paths compare as Windows compares them: letter case and the kind of slash aside.
  auto comparable = [](std::string s) {
    for (char& c : s) c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string tail = comparable(std::string("\t") + text + " " + item);
  for (const std::string& raw : logLines()) {
    const std::string line = comparable(raw);
    if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0) return true;
  }
  return false;
}

}  // namespace pgv::test

namespace pgv::test {
namespace {

bool isBelowOrSame(const std::string& path, const std::string& folder) {
  // The added slash keeps "a/bc" from counting as below "a/b"; a path is also below itself.
  return path == folder || path.rfind(folder + "/", 0) == 0;
}

// Removal entries may be folders, so a file counts as removed when any entry equals it or contains
// it.
bool isRemoved(const std::string& path, const std::vector<std::string>& removed) {
  return std::any_of(removed.begin(), removed.end(), [&](const std::string& r) { return isBelowOrSame(path, r); });
}

bool registryItemExists(const RegItem& item) {
  return item.value.empty() ? CleanerMachine::keyExists(item.root, item.key)
                            : CleanerMachine::valueExists(item.root, item.key, item.value);
}

// Without a slash, npos + 1 wraps to 0 and the whole path is returned.
std::string lastName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

std::string RegItem::fullPath() const {
  // Root, key and value joined with backslashes, for example "<root name>\Software\X\V"; an empty
  // value gives the key's path alone.
  return engine::rootKeyName(root) + "\\" + key + (value.empty() ? "" : "\\" + value);
}

void expectOptionRemovesExactly(const std::function<Traces(CleanerMachine&)>& seed, const OptionCase& option) {
  // Every failure below carries the option's name, telling apart the cases of one loop.
  SCOPED_TRACE(option.option);
  CleanerMachine m;
  const Traces traces = seed(m);
  option.run(m.events);

  for (const std::string& file : traces.files) {
    const bool removed = isRemoved(file, option.removed);
    EXPECT_EQ(m.existsC(file), !removed) << file;
    if (!removed) continue;
    // The day's log must name the file by its Windows path after the shred text; the live log
    // names it only by its last path part.
    const bool inDayLog = m.logged(CleanerMachine::kShredText, CleanerMachine::windowsPath(file));
    const bool shown = m.events.has(lastName(file));
    // Nowhere forbids both reports, DayLogOnly requires the day's log and forbids the live one,
    // LiveAndDayLog requires both.
    EXPECT_EQ(inDayLog, option.report != FileReport::Nowhere) << "day's log: " << file;
    EXPECT_EQ(shown, option.report == FileReport::LiveAndDayLog) << "live log: " << file;
  }
  // Seeded folders survive unless they are, or lie below, a removed entry.
  for (const std::string& folder : traces.folders) EXPECT_EQ(m.existsC(folder), !isRemoved(folder, option.removed)) << folder;
  // Every listed removal must be gone, including entries such as whole folders that no seed
  // listed.
  for (const std::string& gone : option.removed) EXPECT_FALSE(m.existsC(gone)) << gone;

  for (const RegItem& item : traces.registry) {
    // A seeded item counts as removed when a removal has the same root, its key equals or contains
    // the item's key, and it is a whole key or names the same value; removing key "A" covers value
    // "x" of "A\B".
    const bool removed = std::any_of(option.removedRegistry.begin(), option.removedRegistry.end(), [&](const RegItem& r) {
      return r.root == item.root && (item.key == r.key || item.key.rfind(r.key + "\\", 0) == 0) &&
             (r.value.empty() || r.value == item.value);
    });
    EXPECT_EQ(registryItemExists(item), !removed) << item.fullPath();
  }
  for (const RegItem& item : option.removedRegistry) {
    EXPECT_FALSE(registryItemExists(item)) << item.fullPath();
    // Each removed registry item must be reported in both logs by its full path, whatever the
    // option's file report is.
    EXPECT_TRUE(m.logged(CleanerMachine::kRegistryText, item.fullPath())) << "day's log: " << item.fullPath();
    EXPECT_TRUE(m.events.has(item.fullPath())) << "live log: " << item.fullPath();
  }
  if (option.removedRegistry.empty()) {
    // When no registry removal is expected, no line of the day's log may carry the registry text
    // at all.
    for (const std::string& line : m.logLines()) EXPECT_EQ(line.find(CleanerMachine::kRegistryText), std::string::npos) << line;
  }
}

}  // namespace pgv::test
