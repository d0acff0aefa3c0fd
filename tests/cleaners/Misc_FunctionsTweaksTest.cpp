// The tweaks of the options page, LoadOnStartUp, CleanIconCash and CleanUninstall.

#include <functional>

#include "engine/cleaners/Misc_Functions.h"
#include "engine/services/cRegistry.h"
#include "tests/cleaners/CleanerFixture.h"

namespace pgv::test {
namespace {

// Shared by the balloon-tip cases and the icon-cache test, which reads and restores the "hidden"
// value under the same key.
const std::string kAdvanced = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
const std::string kColors = "HKEY_CURRENT_USER\\Control Panel\\Colors";
const std::string kPolicies = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\policies\\system";
const std::string kLanman = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\lanmanserver\\parameters";
const std::string kLayout = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OptimalLayout";
const std::string kExplore = "HKEY_CLASSES_ROOT\\Folder\\shell\\rootexplore";
const std::string kUserRun = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string kMachineRun = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Ends in a backslash so that program() can append a subkey name directly; subkey "A" becomes
// ...\Uninstall\A.
const std::string kUninstall = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

using Tweak = std::function<void(engine::Misc_Functions&, bool)>;

// One value as text: "dword:N", "sz:TEXT" or "absent".
std::string state(const std::string& key, const std::string& name) {
  // The DWORD reading is tried before the text reading, so the string shows both the type and the
  // content, e.g. "dword:0" rather than "sz:0". When neither helper yields a value, the result is
  // "absent".
  if (auto d = CleanerTest::dword(key, name)) return "dword:" + std::to_string(*d);
  if (auto t = CleanerTest::text(key, name)) return "sz:" + *t;
  return "absent";
}

using Misc_FunctionsTweaks = CleanerTest;

// Each case replays its flags on a fresh machine, then compares every listed value. Switching back
// does not always restore an old value. In "balloons off, then on", EnableBalloonTips is written
// as 0 and then expected to be gone. In "idle layout on, then off", it ends as 0 rather than
// absent.
TEST_F(Misc_FunctionsTweaks, EachFlagSequenceEndsInItsRegistryState) {
  struct Value {
    std::string key, name, expected;
  };
  struct Case {
    const char* name;
    Tweak tweak;
    std::vector<bool> flags;  // applied in this order on a machine without the values
    std::vector<Value> values;
  } cases[] = {
      {"balloons off", [](auto& m, bool f) { m.EnableBalloons(f); }, {false}, {{kAdvanced, "EnableBalloonTips", "dword:0"}}},
      {"balloons on, then off", [](auto& m, bool f) { m.EnableBalloons(f); }, {true, false},
       {{kAdvanced, "EnableBalloonTips", "dword:0"}}},
      {"balloons off, then on", [](auto& m, bool f) { m.EnableBalloons(f); }, {false, true},
       {{kAdvanced, "EnableBalloonTips", "absent"}}},
      {"flat windows on", [](auto& m, bool f) { m.FlatWindows(f); }, {true},
       {{kColors, "ButtonHilight", "sz:128 128 128"}, {kColors, "ButtonShadow", "sz:255 255 255"}}},
      {"flat windows on, then off", [](auto& m, bool f) { m.FlatWindows(f); }, {true, false},
       {{kColors, "ButtonHilight", "sz:255 255 255"}, {kColors, "ButtonShadow", "sz:128 128 128"}}},
      {"boot faster off", [](auto& m, bool f) { m.BootFaster(f); }, {false},
       {{kPolicies, "SynchronousMachineGroupPolicy", "dword:0"}, {kPolicies, "SynchronousUserGroupPolicy", "dword:0"}}},
      {"boot faster off, then on", [](auto& m, bool f) { m.BootFaster(f); }, {false, true},
       {{kPolicies, "SynchronousMachineGroupPolicy", "absent"}, {kPolicies, "SynchronousUserGroupPolicy", "absent"}}},
      {"sharing off", [](auto& m, bool f) { m.EnableAutomaticSharing(f); }, {false},
       {{kLanman, "AutoShareWks", "dword:0"}, {kLanman, "AutoShareServer", "dword:0"}}},
      {"sharing off, then on", [](auto& m, bool f) { m.EnableAutomaticSharing(f); }, {false, true},
       {{kLanman, "AutoShareWks", "absent"}, {kLanman, "AutoShareServer", "absent"}}},
      {"idle layout on", [](auto& m, bool f) { m.Optimize_HardDisk_when_idle(f); }, {true},
       {{kLayout, "EnableAutoLayout", "dword:1"}}},
      {"idle layout on, then off", [](auto& m, bool f) { m.Optimize_HardDisk_when_idle(f); }, {true, false},
       {{kLayout, "EnableAutoLayout", "dword:0"}}},
      {"explore from here on", [](auto& m, bool f) { m.AddExploreFromHere(f); }, {true},
       {{kExplore, "", "sz:Explore From Here"}, {kExplore + "\\command", "", "sz:Explorer.exe /e,/root,/idlist,%I"}}},
      {"explore from here on, then off", [](auto& m, bool f) { m.AddExploreFromHere(f); }, {true, false},
       {{kExplore, "", "absent"}, {kExplore + "\\command", "", "absent"}}},
      {"start-up on", [](auto& m, bool f) { m.LoadOnStartUp(f, "Purgavia.EXE", "C:\\P\\Purgavia.EXE"); }, {true},
       {{kUserRun, "Purgavia.EXE", "sz:C:\\P\\Purgavia.EXE"}, {kMachineRun, "Purgavia.EXE", "absent"}}},
      {"start-up on, then off", [](auto& m, bool f) { m.LoadOnStartUp(f, "Purgavia.EXE", "C:\\P\\Purgavia.EXE"); },
       {true, false}, {{kUserRun, "Purgavia.EXE", "absent"}}},
  };
  // A new Misc_Functions is built inside the loop, so nothing a tweak keeps in the object carries
  // over to the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestMachine fresh;  // each case starts without the values
    engine::Misc_Functions misc;
    // Every flag goes through the same lambda. LoadOnStartUp's lambda binds the name and path, so
    // only the flag varies.
    for (bool flag : c.flags) c.tweak(misc, flag);
    // The key and name are streamed with a failure because one case can check several values under
    // the same trace.
    for (const Value& v : c.values) EXPECT_EQ(state(v.key, v.name), v.expected) << v.key << " " << v.name;
  }
}

// Checks the stored type of the command value. Turning the option off must remove rootexplore
// together with its command subkey, keep the parent Folder\shell key, and report the removed key.
TEST_F(Misc_FunctionsTweaks, AddExploreFromHereWritesPlainTextAndRemovesItsWholeTree) {
  engine::Misc_Functions misc;
  misc.setListener(&shown);
  misc.AddExploreFromHere(true);
  // "%I" is no environment variable: the command stays REG_SZ.
  platform::HKEY key = 0;
  // The key is opened through the platform registry with query access only, to read the raw type
  // of the default value.
  ASSERT_EQ(machine.platform().registry().openKey(platform::HKEY_CLASSES_ROOT, "Folder\\shell\\rootexplore\\command",
                                                  platform::regaccess::QueryValue, key),
            platform::status::Success);
  std::uint32_t type = 0, size = 0;
  // A null data pointer with a size pointer asks only for the type and size; the data itself is
  // not needed here.
  EXPECT_EQ(machine.platform().registry().queryValue(key, "", &type, nullptr, &size), platform::status::Success);
  machine.platform().registry().closeKey(key);
  EXPECT_EQ(type, platform::regtype::Sz);
  misc.AddExploreFromHere(false);
  // The whole rootexplore key is gone, not just its values, so the command subkey went with it.
  EXPECT_FALSE(keyExists(kExplore));
  EXPECT_TRUE(keyExists("HKEY_CLASSES_ROOT\\Folder\\shell"));
  // The top key is the last line reported by the removal.
  EXPECT_EQ(shown.lines.back(), kExplore);
}

// Each pass seeds the value in one Run key only. Switching off must still clear it from both
// hives, leave the neighbour, and report just the one value that existed. The path argument is
// empty because removal needs only the name.
TEST_F(Misc_FunctionsTweaks, LoadOnStartUpOffRemovesTheValueFromBothHives) {
  for (const std::string& onlyIn : {kUserRun, kMachineRun}) {
    SCOPED_TRACE(onlyIn);
    setText(onlyIn, "Purgavia.EXE", "C:\\P\\Purgavia.EXE");
    setText(onlyIn, "Other", "other.exe");
    engine::Misc_Functions misc;
    misc.setListener(&shown);
    // The machine persists across passes, so earlier lines are cleared. During the second pass,
    // kUserRun still holds "Other" from the first pass.
    shown.lines.clear();
    misc.LoadOnStartUp(false, "Purgavia.EXE", "");
    EXPECT_EQ(state(kUserRun, "Purgavia.EXE"), "absent");
    EXPECT_EQ(state(kMachineRun, "Purgavia.EXE"), "absent");
    EXPECT_EQ(state(onlyIn, "Other"), "sz:other.exe");
    // Exactly one line, formatted as the key, a backslash and the value name.
    EXPECT_EQ(shown.lines, std::vector<std::string>{onlyIn + "\\Purgavia.EXE"});
  }
}

// The cache file must be deleted even with Hidden, System and ReadOnly set. The Explorer "hidden"
// value must end as it started, for 2, for 1 and when absent. The deletion is not reported.
TEST_F(Misc_FunctionsTweaks, IconCacheGoesWhateverItsAttributesAndHiddenIsPutBack) {
  struct Case {
    const char* name;
    std::optional<std::int32_t> hidden;
  } cases[] = {{"hidden = 2", 2}, {"hidden = 1", 1}, {"no hidden value", std::nullopt}};
  const std::string cache = "C:\\WINDOWS\\ShellIconCache";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Files& files = machine.platform().files();
    // Recreated on every pass because the previous pass deleted it.
    put(cache, "icons");
    ASSERT_EQ(files.setAttributes(cache, platform::attr::Hidden | platform::attr::System | platform::attr::ReadOnly),
              platform::status::Success);
    // Confirms the attributes took effect, so the deletion below is really tested against a hidden
    // file.
    ASSERT_NE(files.attributes(cache) & platform::attr::Hidden, 0u);
    {
      // Clears "hidden" so that the no-value case starts without it, even after the earlier passes
      // set it. The block ends this object's life before the cleaner runs.
      engine::cRegistry reg = engine::cRegistry();
      reg.setClassKey(engine::HKEY_CURRENT_USER);
      reg.setSectionKey("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced");
      reg.setValueKey("hidden");
      reg.DeleteValue();
    }
    if (c.hidden) setDword(kAdvanced, "hidden", *c.hidden);
    engine::Misc_Functions misc;
    misc.setListener(&shown);
    shown.lines.clear();
    misc.CleanIconCash();
    EXPECT_FALSE(exists(cache));
    EXPECT_TRUE(exists("C:\\WINDOWS"));
    // dword() returns an optional, so in the nullopt case this expects the value to still be
    // absent afterwards.
    EXPECT_EQ(dword(kAdvanced, "hidden"), c.hidden);
    EXPECT_TRUE(shown.lines.empty());
    // Without the file nothing else happens.
    misc.CleanIconCash();
    // A second call without the cache file must leave "hidden" exactly as it was.
    EXPECT_EQ(dword(kAdvanced, "hidden"), c.hidden);
  }
}

class Misc_FunctionsUninstall : public CleanerTest {
 protected:
  // Seeds one uninstall entry: DisplayName is what CleanUninstall matches on, and UninstallString
  // is what it launches.
  void program(const std::string& subKey, const std::string& name, const std::string& command) {
    setText(kUninstall + subKey, "DisplayName", name);
    setText(kUninstall + subKey, "UninstallString", command);
  }
  // The fixture shell's record of launches, each with its command line and show mode.
  std::vector<RecordingShell::Start>& starts() { return shell.starts; }
};

TEST_F(Misc_FunctionsUninstall, StartsTheMatchingUninstallerMinimised) {
  // Entry E repeats A's display name, to check which of two equal names wins.
  program("A", "Demo Editor", "C:\\Tools\\editor_uninst.exe");
  // A quoted program path followed by quoted arguments.
  program("B", "Demo Player", "\"C:\\Program Files\\Demo Player\\unins000.exe\" /SILENT /LOG=\"C:\\x.log\"");
  program("C", "Old Tool", "C:\\Program Files\\Old Tool\\uninst.exe \"C:\\Program Files\\Old Tool\\install.log\"");
  // The expected launch below is the whole command, arguments included.
  program("D", "Installer Package", "MsiExec.exe /X{12345678-1234-1234-1234-123456789012}");
  program("E", "Demo Editor", "C:\\second\\match.exe");
  struct Case {
    const char* args;
    const char* expected;  // nullptr: nothing started
  } cases[] = {
      {"Demo Editor", "C:\\Tools\\editor_uninst.exe"},  // the first of two equal names
      {"dEMO eDITOR", "C:\\Tools\\editor_uninst.exe"},
      // Only the quoted program path, quoted again because it holds blanks.
      {"DEMO PLAYER", "\"C:\\Program Files\\Demo Player\\unins000.exe\""},
      // An unquoted path before quoted arguments: the path alone, as it stands.
      {"Old Tool", "C:\\Program Files\\Old Tool\\uninst.exe"},
      {"installer package", "MsiExec.exe /X{12345678-1234-1234-1234-123456789012}"},
      {"Demo", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    starts().clear();
    engine::Misc_Functions misc;
    misc.CleanUninstall(c.args);
    // A null expectation means no launch. "Demo" is a prefix of two names yet starts nothing, so
    // only a whole name matches; "dEMO eDITOR" shows case is ignored. The empty string matches
    // nothing either.
    if (!c.expected) {
      EXPECT_TRUE(starts().empty());
      continue;
    }
    // Exactly one launch, even though two entries are named "Demo Editor".
    ASSERT_EQ(starts().size(), 1u);
    EXPECT_EQ(starts()[0].commandLine, c.expected);
    // Every launch is asked to start minimised.
    EXPECT_EQ(starts()[0].show, platform::showcmd::Minimized);
  }
}

}  // namespace
}  // namespace pgv::test
