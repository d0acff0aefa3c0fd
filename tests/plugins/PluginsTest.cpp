// Plugins: the file's records, adding, cleaning, damaged files and the working copy.

#include "engine/plugins/Plugins.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/api/EngineError.h"
#include "engine/plugins/Blowfish.h"
#include "engine/plugins/PluginsFile.h"
#include "engine/services/cRegistry.h"
#include "tests/plugins/PluginsFixture.h"

namespace pgv::test {
namespace {

using engine::HKEY_CURRENT_USER;
using engine::HKEY_LOCAL_MACHINE;
using Strings = std::vector<std::string>;

// Sets the three lists as '|'-separated strings and the category to "Tools". AddPlugin turns each
// list into a count plus numbered keys, as the first test's expected text shows.
Plugin newPlugin(const std::string& name, const std::string& detect, const std::string& registry,
                 const std::string& files, const std::string& folders) {
  Plugin P;
  P.Name = name;
  P.Cat = "Tools";
  P.Detect = detect;
  P.SetRCList = registry;
  P.SetFCList = files;
  P.SetFOCList = folders;
  return P;
}

// Matches the name exactly and case-sensitively. It returns nullptr when the name is absent, so
// callers assert on the result before dereferencing it.
const Plugin* find(const std::vector<Plugin>& list, const std::string& name) {
  const auto it = std::find_if(list.begin(), list.end(), [&](const Plugin& p) { return p.Name == name; });
  return it == list.end() ? nullptr : &*it;
}

// The folder is absent at first, so AddPlugin must create it. The stored text puts Detect, RC, FC,
// FOC and CAT before the numbered entries. For example, "A|B" gives RC=2 with RK1 and RK2, and an
// empty file list gives FC=0 with no FK keys.
TEST_F(PluginsTest, AddedPluginIsWrittenInKeyOrderAndReadBack) {
  ASSERT_FALSE(existsC("Program Files/Purgavia/plugins")) << "a machine without a plugins folder";
  Plugin P = newPlugin("Alpha", "HKEY_CURRENT_USER\\Software\\A",
                       "HKEY_CURRENT_USER\\Software\\A|HKEY_LOCAL_MACHINE\\Software\\B", "", "C:\\Alpha\\Cache");
  plugins.AddPlugin(P);

  EXPECT_EQ(storedPlain(),
            "[Alpha]\r\nDetect=HKEY_CURRENT_USER\\Software\\A\r\nRC=2\r\nFC=0\r\nFOC=1\r\nCAT=Tools\r\n"
            "RK1=HKEY_CURRENT_USER\\Software\\A\r\nRK2=HKEY_LOCAL_MACHINE\\Software\\B\r\nFOK1=C:\\Alpha\\Cache\r\n");
  const std::vector<Plugin> list = plugins.Load_Extra_plugins();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].RC, 2);
  EXPECT_EQ(list[0].FC, 0);
  EXPECT_EQ(list[0].FOC, 1);
  EXPECT_EQ(list[0].rclist, (Strings{"HKEY_CURRENT_USER\\Software\\A", "HKEY_LOCAL_MACHINE\\Software\\B"}));
  EXPECT_TRUE(list[0].fclist.empty());
  EXPECT_EQ(list[0].foclist, Strings{"C:\\Alpha\\Cache"});
  EXPECT_EQ(list[0].Cat, "Tools");
  EXPECT_EQ(plugins.FileState(), PluginsFileState::Readable);
  EXPECT_EQ(plugins.BuiltinBlugins(), "");
}

// "alpha" matches the existing "Alpha" section regardless of case. The three-entry list left RK2
// and RK3 in the file, but the new RC=1 means only RK1 is read back. The old file list "|C:\f" of
// two entries is replaced by an empty one.
TEST_F(PluginsTest, ReAddingWithAShorterListKeepsOldKeysButReadsTheNewCount) {
  Plugin P = newPlugin("Alpha", "", "HKEY_CURRENT_USER\\a|HKEY_CURRENT_USER\\b|HKEY_CURRENT_USER\\c", "|C:\\f", "");
  plugins.AddPlugin(P);
  Plugin Q = newPlugin("Beta", "", "", "", "");
  plugins.AddPlugin(Q);
  Plugin shorter = newPlugin("alpha", "", "HKEY_CURRENT_USER\\x", "", "");
  plugins.AddPlugin(shorter);

  const std::string plain = storedPlain();
  EXPECT_NE(plain.find("RK3=HKEY_CURRENT_USER\\c"), std::string::npos) << plain;
  const std::vector<Plugin> list = plugins.Load_Extra_plugins();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Name, "Alpha");  // the section keeps its place and its spelling
  EXPECT_EQ(list[0].rclist, Strings{"HKEY_CURRENT_USER\\x"});
  EXPECT_TRUE(list[0].fclist.empty());
  EXPECT_EQ(list[1].Name, "Beta");
}

// Exists holds when Detect names a key that is present; root names match regardless of case, a
// bare root counts, and "HKLM" is not recognised. Default is "true" regardless of case and
// surrounding spaces. "RC=2 entries" reads as 2, "abc" as 0 and "-4" as no entries. A section
// without Detect does not exist.
TEST_F(PluginsTest, ReadingRules) {
  setValue(HKEY_CURRENT_USER, "Software\\Present", "v", "1");
  storePlain(
      "[Present]\r\nDetect=HKEY_CURRENT_USER\\Software\\Present\r\nDefault=TRUE\r\nAPP=present.exe\r\n"
      "[Lower]\r\nDetect=hkey_current_user\\Software\\Present\r\nDefault=True\r\n"
      "[Missing]\r\nDetect=HKEY_CURRENT_USER\\Software\\Absent\r\nDefault=  true  \r\n"
      "[RootOnly]\r\nDetect=HKEY_LOCAL_MACHINE\r\nDefault=yes\r\n"
      "[Unknown]\r\nDetect=HKLM\\Software\r\nDefault=false\r\n"
      "[Counts]\r\nRC=2 entries\r\nRK1=HKEY_CURRENT_USER\\Software\\One\r\nRK3=never read\r\n"
      "FC=abc\r\nFK1=C:\\never.txt\r\nFOC=-4\r\n");
  const std::vector<Plugin> list = plugins.Load_Extra_plugins();
  ASSERT_EQ(list.size(), 6u);
  struct Case {
    const char* name;
    bool exists;
    bool isDefault;
  };
  // Each row lists the name, the expected Exists and the expected Default.
  for (const Case& c : {Case{"Present", true, true}, Case{"Lower", true, true}, Case{"Missing", false, true},
                        Case{"RootOnly", true, false}, Case{"Unknown", false, false}, Case{"Counts", false, false}}) {
    SCOPED_TRACE(c.name);
    const Plugin* p = find(list, c.name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Exists, c.exists);
    EXPECT_EQ(p->Default, c.isDefault);
  }
  EXPECT_EQ(find(list, "Present")->App, "present.exe");
  const Plugin& counts = *find(list, "Counts");
  EXPECT_EQ(counts.RC, 2);
  EXPECT_EQ(counts.rclist, (Strings{"HKEY_CURRENT_USER\\Software\\One", ""}));  // a missing key: an empty entry
  EXPECT_EQ(counts.FC, 0);
  EXPECT_TRUE(counts.fclist.empty());
  EXPECT_TRUE(counts.foclist.empty());
}

// RK2's "+ Value`= File1" names the single value File1 in Recent, so File2 and the parent key's
// value survive. FK2 names a file that is absent and yields no event.
TEST_F(PluginsTest, CleaningRemovesExactlyTheListedEntriesAndLogsThem) {
  put("Alpha/one.txt", "1");
  put("Alpha/keep.txt", "k");
  put("Alpha/Cache/a.dat", "a");
  put("Alpha/Cache/sub/b.dat", "b");
  put("Other/c.dat", "c");
  setValue(HKEY_CURRENT_USER, "Software\\Alpha\\Settings", "x", "1");
  setValue(HKEY_CURRENT_USER, "Software\\Alpha\\Recent", "File1", "a");
  setValue(HKEY_CURRENT_USER, "Software\\Alpha\\Recent", "File2", "b");
  setValue(HKEY_CURRENT_USER, "Software\\Alpha", "Kept", "k");
  storePlain(
      "[Alpha]\r\nRC=2\r\nFC=2\r\nFOC=1\r\n"
      "RK1=HKEY_CURRENT_USER\\Software\\Alpha\\Settings\r\n"
      "RK2=HKEY_CURRENT_USER\\Software\\Alpha\\Recent+ Value`= File1\r\n"
      "FK1=C:\\Alpha\\one.txt\r\nFK2=C:\\Alpha\\not-there.txt\r\nFOK1=C:\\Alpha\\Cache\r\n");
  std::vector<Plugin> list = plugins.Load_Extra_plugins();
  ASSERT_EQ(list.size(), 1u);

  plugins.cleanPlugin(list[0]);

  EXPECT_FALSE(existsC("Alpha/one.txt"));
  EXPECT_FALSE(existsC("Alpha/Cache"));
  EXPECT_TRUE(existsC("Alpha/keep.txt"));
  EXPECT_TRUE(existsC("Other/c.dat"));
  EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Software\\Alpha\\Settings"));
  EXPECT_FALSE(valueExists(HKEY_CURRENT_USER, "Software\\Alpha\\Recent", "File1"));
  EXPECT_TRUE(valueExists(HKEY_CURRENT_USER, "Software\\Alpha\\Recent", "File2"));
  EXPECT_TRUE(valueExists(HKEY_CURRENT_USER, "Software\\Alpha", "Kept"));
  // Events carry only file names, and a folder's contents come deepest first (b.dat before a.dat).
  // A key's values are reported before the key itself.
  EXPECT_EQ(events.shown, (Strings{"one.txt", "b.dat", "a.dat", "HKEY_CURRENT_USER\\Software\\Alpha\\Settings\\x",
                                   "HKEY_CURRENT_USER\\Software\\Alpha\\Settings",
                                   "HKEY_CURRENT_USER\\Software\\Alpha\\Recent\\File1"}));
  const Strings lines = logLines();
  // The text may sit anywhere in a line, so the check does not depend on what precedes the
  // message.
  const auto logged = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(logged("Shredded file: C:\\Alpha\\one.txt"));
  EXPECT_TRUE(logged("Shredded file: C:\\Alpha\\Cache\\sub\\b.dat"));
  EXPECT_TRUE(logged("Removed registry entry: HKEY_CURRENT_USER\\Software\\Alpha\\Recent\\File1"));
}

// Links inside or as a listed folder are removed as links, never followed. Bare drive roots in any
// spelling, the host root through Z:, and empty entries are left alone. Bare registry roots and
// the HKCU abbreviation delete nothing.
TEST_F(PluginsTest, CleaningNeverLeavesWhatTheUserListedNorEmptiesARoot) {
  TempDir elsewhere;
  writeHostFile(elsewhere / "outside/precious.txt", "outside data");
  put("Linked/inside.txt", "i");
  ASSERT_EQ(::symlink((elsewhere / "outside").c_str(), hostC("Linked/out").c_str()), 0);
  ASSERT_EQ(::symlink((elsewhere / "outside").c_str(), hostC("FolderLink").c_str()), 0);
  // The machine's dosdevices may already hold z:, so EEXIST is accepted.
  ASSERT_EQ(::symlink("/", (machine.folder() + "/dosdevices/z:").c_str()) == 0 || errno == EEXIST, true);
  put("top.txt", "t");
  setValue(HKEY_CURRENT_USER, "Software\\Keep", "v", "1");
  Plugin P;
  // Through Z: (the host's root) only files of this test's own could be reached.
  writeHostFile(elsewhere / "hostside/file.txt", "host data");
  // For example, a host path "/tmp/t/hostside" becomes "Z:\tmp\t\hostside".
  std::string viaZ = "Z:" + (elsewhere / "hostside");
  for (char& c : viaZ) {
    if (c == '/') c = '\\';
  }
  P.foclist = {"C:\\Linked", "C:\\FolderLink", "C:\\", "C:", "c:/", "Z:\\", viaZ, ""};
  P.fclist = {"C:\\", viaZ + "\\file.txt", ""};
  P.rclist = {"HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\", "HKEY_CURRENT_USER\\\\", "hkey_current_user\\",
              "HKCU\\Software\\Keep", ""};

  plugins.cleanPlugin(P);

  EXPECT_EQ(readHostFile(elsewhere / "outside/precious.txt"), "outside data");
  EXPECT_EQ(readHostFile(elsewhere / "hostside/file.txt"), "host data");
  EXPECT_FALSE(existsC("Linked"));  // the listed folder itself goes, its link as a link
  EXPECT_FALSE(existsC("FolderLink"));
  EXPECT_TRUE(existsC("top.txt"));
  EXPECT_TRUE(valueExists(HKEY_CURRENT_USER, "Software\\Keep", "v"));
}

// With all lists empty there must be no events and no log lines.
TEST_F(PluginsTest, CleaningAPluginWithEmptyListsDoesNothing) {
  Plugin P;
  plugins.cleanPlugin(P);
  EXPECT_TRUE(events.shown.empty());
  EXPECT_TRUE(logLines().empty());
}

// Each damaged form must read as no plug-ins with state Damaged and make AddPlugin throw
// kPluginsFileDamaged. Deciphering and enciphering again must leave the bytes exactly as written.
TEST_F(PluginsTest, ADamagedFileReadsAsNoPluginsAndIsNeverOverwritten) {
  Plugin good = newPlugin("Alpha", "", "HKEY_CURRENT_USER\\Software\\A", "", "");
  plugins.AddPlugin(good);
  const std::string intact = readHostFile(hostC(kPluginsFile));
  std::vector<std::uint8_t> otherKey(intact.begin(), intact.end());
  {
    std::vector<std::uint8_t> plain = {'[', 'X', ']'};
    engine::Blowfish fish;
    // "[X]" enciphered with a key other than the program's, so it can never open.
    fish.EncryptByte(plain, "ANOTHERKEY");
    otherKey = plain;
  }
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Dropping 3 bytes leaves a length that is not a multiple of Blowfish's 8-byte block. Dropping 8
  // removes one whole block.
  const Case cases[] = {
      {"not whole blocks", intact.substr(0, intact.size() - 3)},
      {"cut short by a block", intact.substr(0, intact.size() - 8)},
      {"another key", std::string(otherKey.begin(), otherKey.end())},
      {"empty", ""},
      {"one block", intact.substr(0, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeHostFile(hostC(kPluginsFile), c.bytes);
    EXPECT_TRUE(plugins.Load_Extra_plugins().empty());
    EXPECT_EQ(plugins.FileState(), PluginsFileState::Damaged);
    Plugin P = newPlugin("Beta", "", "", "", "");
    try {
      plugins.AddPlugin(P);
      ADD_FAILURE() << "adding to a damaged file was not refused";
    } catch (const EngineError& e) {
      EXPECT_EQ(e.number(), kPluginsFileDamaged);
    }
    // As the working-copy test shows, false makes a plain working copy and true ends it. On a
    // damaged file neither call may rewrite it.
    plugins.EncryptPluginsFile(false);
    plugins.EncryptPluginsFile(true);
    EXPECT_EQ(readHostFile(hostC(kPluginsFile)), c.bytes);
  }
}

// Empty, blank and multi-line names, and a list entry whose line break would start a new "[Evil]"
// section, must all throw before the plug-ins file is created.
TEST_F(PluginsTest, InvalidNamesAreRefusedWithoutTouchingTheFile) {
  for (const char* name : {"", "   ", "Two\r\nLines"}) {
    SCOPED_TRACE(name);
    Plugin P = newPlugin(name, "", "", "", "");
    EXPECT_THROW(plugins.AddPlugin(P), EngineError);
  }
  Plugin injected = newPlugin("Fine", "", "HKEY_CURRENT_USER\\a\r\n[Evil]", "", "");
  EXPECT_THROW(plugins.AddPlugin(injected), EngineError);
  EXPECT_FALSE(existsC(kPluginsFile));
}

// "Detect=" appears only in plain text, so filesHolding("Detect=") finds any plain copy still on
// the machine after each operation.
TEST_F(PluginsTest, NoPlainCopyOutlivesAnOperation) {
  put("WINDOWS/npl.pln", "[Legacy]\r\nDetect=HKEY_CURRENT_USER\\Software\\Legacy\r\n");
  Plugin P = newPlugin("Alpha", "HKEY_CURRENT_USER\\Software\\Alpha", "HKEY_CURRENT_USER\\Software\\Alpha", "", "");

  // No plug-ins file yet: the old copy's plug-ins become the file, then the copy goes.
  const std::vector<Plugin> first = plugins.Load_Extra_plugins();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].Name, "Legacy");
  EXPECT_FALSE(existsC("WINDOWS/npl.pln"));
  EXPECT_TRUE(filesHolding("Detect=").empty());

  plugins.AddPlugin(P);
  EXPECT_TRUE(filesHolding("Detect=").empty());
  std::vector<Plugin> list = plugins.Load_Extra_plugins();
  ASSERT_EQ(list.size(), 2u);
  plugins.cleanPlugin(list[1]);
  EXPECT_TRUE(filesHolding("Detect=").empty());

  // With a plug-ins file, a copy left behind is only wiped; so is a copy folder that an
  // ended process abandoned.
  put("WINDOWS/npl.pln", "[Stale]\r\nDetect=x\r\n");
  put("Program Files/Purgavia/PGVX-0123456789ABCDEF/npl.pln", "[Abandoned]\r\nDetect=y\r\n");
  // Still two: with a plug-ins file present, neither the stale copy nor the abandoned folder's
  // plug-ins are imported.
  EXPECT_EQ(plugins.Load_Extra_plugins().size(), 2u);
  EXPECT_FALSE(existsC("WINDOWS/npl.pln"));
  EXPECT_FALSE(existsC("Program Files/Purgavia/PGVX-0123456789ABCDEF"));
  EXPECT_TRUE(filesHolding("Detect=").empty());
}

// A second object's plain copy exists between its two calls. It is gone once true has been called
// and the object is destroyed, and the file still reads back one plug-in.
TEST_F(PluginsTest, TheWorkingCopyOfADirectCallLivesWithTheObject) {
  Plugin P = newPlugin("Alpha", "HKEY_CURRENT_USER\\Software\\Alpha", "", "", "");
  plugins.AddPlugin(P);
  {
    engine::Plugins direct;
    direct.EncryptPluginsFile(false);
    EXPECT_EQ(filesHolding("Detect=").size(), 1u);
    direct.EncryptPluginsFile(true);
  }
  EXPECT_TRUE(filesHolding("Detect=").empty());
  ASSERT_EQ(plugins.Load_Extra_plugins().size(), 1u);
}

}  // namespace
}  // namespace pgv::test
