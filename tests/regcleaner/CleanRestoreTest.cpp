// Cleaning findings with their backup records, and restoring them: the records, the
// faithful round trip checked on the hive files themselves, records of older versions,
// and a restore that fails part-way.

#include <functional>
#include <regex>
#include <sstream>

#include "engine/api/EngineError.h"
#include "tests/regcleaner/RegCleanerFixture.h"

namespace pgv::test {
namespace {

using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;
namespace regtype = platform::regtype;

// Root prefixes of item strings.
const std::string kHklm = "HKEY_LOCAL_MACHINE\\";
const std::string kHkcu = "HKEY_CURRENT_USER\\";

// For example, dllItem("C:\a.dll", "1") gives "HKEY_LOCAL_MACHINE\SOFTWARE\…\SharedDlls\+Value`=
// C:\a.dll;;Value`=1".
std::string dllItem(const std::string& name, const std::string& data) {
  return kHklm + kSharedDllsKey + "\\+Value`= " + name + ";;Value`=" + data;
}

class CleanRestoreTest : public RegCleanerTest {
 protected:
  // A hive file as the machine holds it after a save, without the times of last change
  // and without the cleaner's own backup store.
  std::string hive(const char* file) {
    // Flushing first makes the hive file on disk match the registry before it is read.
    EXPECT_EQ(registry().flush(), platform::status::Success);
    std::istringstream in(readHostFile(machine_.folder() + "/" + file));
    // Turns a header such as "[Key] 1234" into "[Key]".
    static const std::regex keyTime(R"(^(\[.*\]) \d+$)");
    std::string out, line;
    bool skipping = false;
    while (std::getline(in, line)) {
      if (line.rfind("#time=", 0) == 0) continue;
      if (!line.empty() && line[0] == '[') {
        // A header starting with the backup key's path, written with doubled backslashes, starts
        // skipping until the next header. This keeps the records a clean writes out of the
        // before-and-after comparison.
        skipping = line.rfind("[Software\\\\vuzaz2", 0) == 0;
        line = std::regex_replace(line, keyTime, "$1");
      }
      if (!skipping) out += line + "\n";
    }
    return out;
  }
};

// A second clean of the same item must not add a record. Only the named value and the named key
// go, and their siblings stay.
TEST_F(CleanRestoreTest, EachCleanLeavesOneRecordAndDeletesOnlyItsItem) {
  setRaw(HKEY_LOCAL_MACHINE, kSharedDllsKey, "C:\\a.dll", regtype::Dword, dword(1));
  setRaw(HKEY_LOCAL_MACHINE, kSharedDllsKey, "C:\\b.dll", regtype::Dword, dword(2));
  setString(HKEY_LOCAL_MACHINE, std::string(kAppPathsKey) + "\\old.exe", "", "C:\\old.exe");
  setString(HKEY_LOCAL_MACHINE, std::string(kAppPathsKey) + "\\kept.exe", "", "C:\\kept.exe");
  const std::string value = dllItem("C:\\a.dll", "1");
  const std::string key = kHklm + kAppPathsKey + "\\old.exe";
  auto rc = cleaner();
  rc->CleanRegistry(value);
  rc->CleanRegistry(key);
  rc->CleanRegistry(key);  // the same item again: still one record
  // The records come in the order the registry lists them.
  EXPECT_EQ(records(), (std::vector<std::string>{key, value}));
  EXPECT_FALSE(raw(HKEY_LOCAL_MACHINE, kSharedDllsKey, "C:\\a.dll"));
  EXPECT_TRUE(raw(HKEY_LOCAL_MACHINE, kSharedDllsKey, "C:\\b.dll"));
  EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, std::string(kAppPathsKey) + "\\old.exe"));
  EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, std::string(kAppPathsKey) + "\\kept.exe"));
  // The deletions reach the caller as ShowLog, as the registry class reports them.
  EXPECT_NE(std::find(events_.logged.begin(), events_.logged.end(), kHklm + kAppPathsKey + "\\old.exe"),
            events_.logged.end());
  // An item under no root name deletes nothing.
  rc->CleanRegistry("HKEY_NOWHERE\\SOFTWARE");
  EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, "SOFTWARE"));
}

TEST_F(CleanRestoreTest, CleanThenRestoreLeavesTheHivesAsTheyWere) {
  std::string allBytes;
  // Bytes 0 to 255 in order, so binary data round-trips every value.
  for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
  struct Case {
    const char* label;
    std::function<void()> setUp;
    std::string item;
    const char* hiveFile;
    std::function<void()> afterClean;  // what a platform that deletes more would leave
  };
  const std::string tree = std::string(kUninstallKey) + "\\Tree";
  const std::string leaf = std::string(kUninstallKey) + "\\Leaf";
  const std::string mru = kOpenSaveMruKey;
  // An item's data part need not equal the stored data. For example, the expand item names the
  // expanded path, the multi item names only "one", the binary item says "x", and 0x89ABCDEF is
  // named as the signed -1985229329. Each clean still changes the hive.
  const Case cases[] = {
      {"REG_SZ holding two percent signs",
       [&] { setRaw(HKEY_LOCAL_MACHINE, kSharedDllsKey, "C:\\sz.dll", regtype::Sz, sz("%TEMP%\\sz.dll")); },
       dllItem("C:\\sz.dll", "%TEMP%\\sz.dll"), "system.reg", nullptr},
      {"REG_EXPAND_SZ",
       [&] { setRaw(HKEY_LOCAL_MACHINE, kSharedDllsKey, "C:\\ex.dll", regtype::ExpandSz, sz("%SystemRoot%\\x.dll")); },
       dllItem("C:\\ex.dll", "C:\\WINDOWS\\x.dll"), "system.reg", nullptr},
      {"REG_MULTI_SZ",
       [&] { setRaw(HKEY_LOCAL_MACHINE, kSharedDllsKey, "C:\\multi.dll", regtype::MultiSz, std::string("one\0two\0\0", 9)); },
       dllItem("C:\\multi.dll", "one"), "system.reg", nullptr},
      {"REG_DWORD",
       [&] { setRaw(HKEY_LOCAL_MACHINE, kSharedDllsKey, "C:\\dw.dll", regtype::Dword, dword(0x89ABCDEF)); },
       dllItem("C:\\dw.dll", "-1985229329"), "system.reg", nullptr},
      {"REG_BINARY with every byte",
       [&] { setRaw(HKEY_LOCAL_MACHINE, kSharedDllsKey, "C:\\bin.dll", regtype::Binary, allBytes); },
       dllItem("C:\\bin.dll", "x"), "system.reg", nullptr},
      {"REG_SZ with a line break, quotes and backslashes in the history",
       [&] { setString(HKEY_CURRENT_USER, mru, "a", "C:\\\"odd\"\\line\r\nbreak\\"); },
       kHkcu + mru + "\\+Value`= a;;Value`=C:\\odd", "user.reg", nullptr},
      {"a key without subkeys, every type and a default value",
       [&] {
         setString(HKEY_LOCAL_MACHINE, leaf, "", "Leaf default");
         setString(HKEY_LOCAL_MACHINE, leaf, "UninstallString", "C:\\gone\\unins.exe /S");
         setRaw(HKEY_LOCAL_MACHINE, leaf, "Expand", regtype::ExpandSz, sz("%ProgramFiles%\\Leaf"));
         setRaw(HKEY_LOCAL_MACHINE, leaf, "Multi", regtype::MultiSz, std::string("a\0b\0\0", 5));
         setRaw(HKEY_LOCAL_MACHINE, leaf, "Size", regtype::Dword, dword(4096));
         setRaw(HKEY_LOCAL_MACHINE, leaf, "Blob", regtype::Binary, std::string("\r\n\x00\xff", 4) + allBytes);
         setRaw(HKEY_LOCAL_MACHINE, leaf, "Empty", regtype::Binary, "");
         setRaw(HKEY_LOCAL_MACHINE, leaf, "Quad", regtype::Qword, "12345678");
       },
       kHklm + leaf, "system.reg", nullptr},
      {"a key with subkeys, deleted as a whole by the platform",
       [&] {
         setString(HKEY_LOCAL_MACHINE, tree, "", "Tree default");
         setRaw(HKEY_LOCAL_MACHINE, tree, "Version", regtype::Dword, dword(7));
         setString(HKEY_LOCAL_MACHINE, tree + "\\Sub", "Name", "inner \"quoted\" text");
         setRaw(HKEY_LOCAL_MACHINE, tree + "\\Sub", "", regtype::Binary, "\x01\x02");
         createKey(HKEY_LOCAL_MACHINE, tree + "\\Sub\\Empty");
         setRaw(HKEY_LOCAL_MACHINE, tree + "\\Other", "List", regtype::MultiSz, std::string("x\0\0", 3));
       },
       kHklm + tree, "system.reg",
       [&] {
         // The registry refuses to delete a key with subkeys; a platform that deletes
         // the whole key must be undone just as well.
         EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, tree));
         engine::cRegistry().del_reg_sub(kHklm + tree);
         EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, tree));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.setUp();
    const std::string before = hive(c.hiveFile);
    auto rc = cleaner();
    rc->CleanRegistry(c.item);
    if (c.afterClean) c.afterClean();
    else EXPECT_NE(hive(c.hiveFile), before);
    const auto record = raw(HKEY_CURRENT_USER, kBackupKey, c.item);
    ASSERT_TRUE(record);
    // A record is stored as REG_SZ text starting with "REGEDIT4\r\n", whatever type the value had.
    EXPECT_EQ(record->type, regtype::Sz);  // never an expandable string
    EXPECT_EQ(record->data.rfind("REGEDIT4\r\n", 0), 0u);

    // RestoreReg takes '|'-separated names; the bars on both sides leave empty names around the
    // item.
    cleaner()->RestoreReg("|" + c.item + "|");
    EXPECT_EQ(hive(c.hiveFile), before);
    EXPECT_TRUE(records().empty());
  }
}

// Each record holds only " " and no REGEDIT4 text, so restore must rebuild from the name. A key
// item comes back as an empty key, and a trailing backslash is dropped from the data. Data with
// '%' returns as REG_EXPAND_SZ, other data as REG_SZ. The record under HKEY_NOWHERE is removed
// too.
TEST_F(CleanRestoreTest, RecordsOfOlderVersionsRestoreWhatTheirNameTells) {
  const std::string appKey = std::string(kAppPathsKey) + "\\old.exe";
  struct Case {
    std::string item;
    platform::HKEY root;
    std::string key, name;
    std::optional<RawValue> expected;  // nullopt: a key item, which comes back empty
  } cases[] = {
      {kHklm + appKey, HKEY_LOCAL_MACHINE, appKey, "", std::nullopt},
      {kHkcu + kOpenSaveMruKey + "\\+Value`= a;;Value`=C:\\My Documents\\", HKEY_CURRENT_USER, kOpenSaveMruKey, "a",
       RawValue{regtype::Sz, sz("C:\\My Documents")}},
      {dllItem("C:\\x.dll", "1"), HKEY_LOCAL_MACHINE, kSharedDllsKey, "C:\\x.dll", RawValue{regtype::Sz, sz("1")}},
      {dllItem("C:\\y.dll", "%SystemRoot%\\y.dll"), HKEY_LOCAL_MACHINE, kSharedDllsKey, "C:\\y.dll",
       RawValue{regtype::ExpandSz, sz("%SystemRoot%\\y.dll")}},
  };
  for (const Case& c : cases) setString(HKEY_CURRENT_USER, kBackupKey, c.item, " ");
  setString(HKEY_CURRENT_USER, kBackupKey, "HKEY_NOWHERE\\x", " ");
  std::string list;
  for (const std::string& name : records()) list += "|" + name;

  cleaner()->RestoreReg(list);
  EXPECT_TRUE(records().empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_TRUE(keyExists(c.root, c.key));
    if (c.expected) EXPECT_EQ(raw(c.root, c.key, c.name), c.expected);
    else EXPECT_FALSE(raw(c.root, c.key, c.name));
  }
}

// Restore works in the listed order: a comes back and its record goes. b's record fails with error
// 26001 and no key x is created. c is not reached, so its value stays deleted and b's and c's
// records remain.
TEST_F(CleanRestoreTest, ARestoreThatFailsKeepsTheFailingRecordAndTheLaterOnes) {
  setRaw(HKEY_LOCAL_MACHINE, kSharedDllsKey, "C:\\a.dll", regtype::Dword, dword(1));
  setRaw(HKEY_LOCAL_MACHINE, kSharedDllsKey, "C:\\c.dll", regtype::Dword, dword(3));
  const std::string a = dllItem("C:\\a.dll", "1");
  const std::string b = dllItem("C:\\b.dll", "2");
  const std::string c = dllItem("C:\\c.dll", "3");
  cleaner()->CleanRegistry(a);
  cleaner()->CleanRegistry(c);
  setString(HKEY_CURRENT_USER, kBackupKey, b, "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\x]\r\nnot a value line\r\n");

  try {
    cleaner()->RestoreReg(a + "|" + b + "|" + c);
    ADD_FAILURE() << "the damaged record restored without an error";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.number(), 26001);
  }
  EXPECT_EQ(raw(HKEY_LOCAL_MACHINE, kSharedDllsKey, "C:\\a.dll"), (RawValue{regtype::Dword, dword(1)}));
  EXPECT_FALSE(raw(HKEY_LOCAL_MACHINE, kSharedDllsKey, "C:\\c.dll"));
  EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, "x"));
  EXPECT_EQ(records(), (std::vector<std::string>{b, c}));
}

// A line break in the value name makes the clean throw before deleting anything, and no record is
// written.
TEST_F(CleanRestoreTest, ACleanWhoseBackupCannotBeWrittenDeletesNothing) {
  // A value name with a line break has no place in the record's text.
  setRaw(HKEY_CURRENT_USER, kOpenSaveMruKey, "two\nlines", regtype::Sz, sz("C:\\gone.txt"));
  const std::string item = kHkcu + kOpenSaveMruKey + "\\+Value`= two\nlines;;Value`=C:\\gone.txt";
  EXPECT_THROW(cleaner()->CleanRegistry(item), EngineError);
  EXPECT_TRUE(raw(HKEY_CURRENT_USER, kOpenSaveMruKey, "two\nlines"));
  EXPECT_TRUE(records().empty());
}

}  // namespace
}  // namespace pgv::test
