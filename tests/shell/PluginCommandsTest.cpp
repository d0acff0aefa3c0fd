// The plug-in commands end to end through the stdio skin host: the lists the skin gets,
// cleaning the ticked plug-ins, the editor with its choosers, and a damaged file.

#include <filesystem>

#include "engine/plugins/Blowfish.h"
#include "engine/plugins/Plugins.h"
#include "engine/plugins/PluginsFile.h"
#include "engine/services/cRegistry.h"
#include "tests/shell/ShellFixture.h"

namespace pgv::test {
namespace {

// The plug-ins file's path below the machine's C drive. hostC turns it into a host path, where
// storedPlain deciphers it and the damaged-file test overwrites it.
constexpr const char* kPluginsFile = "Program Files/Purgavia/plugins/plugins.dll";

// Extends the shell fixture with helpers that seed the machine before a session starts, and
// helpers that inspect what the session left on disk afterwards.
class PluginCommandsTest : public ShellTest {
 protected:
  // Runs action with the machine opened in this process, and saves its registry.
  template <class Action>
  void onMachine(Action&& action) {
    // The platform is opened on this test's machine folder, in this process and not in the skin
    // host, so engine classes can seed its registry and plug-ins.
    platform::PlatformOptions options;
    options.machineFolder = machine();
    std::string error;
    auto opened = platform::openPlatform(options, error);
    // If the machine cannot be opened, the assertion returns before action runs and before the
    // current platform is set.
    ASSERT_TRUE(opened) << error;
    // Engine objects created inside action act on whichever platform is current, so this must come
    // before action and be undone at the end.
    platform::setCurrent(opened.get());
    action();
    // The flush writes the action's registry changes to disk so that a skin host started later
    // sees them. A failed flush is only an EXPECT, so the current platform is still cleared.
    EXPECT_EQ(opened->registry().flush(), platform::status::Success);
    platform::setCurrent(nullptr);
  }
  // Alpha (installed: its Detect key exists) with a file, Beta (not installed).
  void installAlphaAndBeta() {
    // This is the file named in Alpha's SetFCList, so a clean of Alpha shows up as this file
    // disappearing.
    writeHostFile(hostC("Alpha/history.log"), "alpha history");
    onMachine([] {
      engine::cRegistry reg;
      // Creating the key that Alpha's Detect names is what makes Alpha count as installed. Beta's
      // key is never created, so Beta only appears in the all-plug-ins list.
      reg.setValueEx(engine::HKEY_CURRENT_USER, "Software\\Alpha", "v", engine::REG_SZ, Variant(), Variant("1"));
      engine::Plugins plugins;
      Plugin alpha;
      alpha.Name = "Alpha";
      alpha.Detect = "HKEY_CURRENT_USER\\Software\\Alpha";
      alpha.SetFCList = "C:\\Alpha\\history.log";
      plugins.AddPlugin(alpha);
      Plugin beta;
      beta.Name = "Beta";
      beta.Detect = "HKEY_CURRENT_USER\\Software\\Beta";
      plugins.AddPlugin(beta);
    });
  }
  // The plug-ins file's text; "<damaged>" when it cannot be deciphered.
  std::string storedPlain() const {
    const std::string encrypted = readHostFile(hostC(kPluginsFile));
    engine::Blowfish fish;
    // The stored file is a container opened with PluginsFile::kKey. An empty result means it could
    // not be deciphered, which storedPlain reports as "<damaged>".
    const auto plain = fish.openContainer(std::vector<std::uint8_t>(encrypted.begin(), encrypted.end()),
                                          engine::PluginsFile::kKey);
    return plain ? std::string(plain->begin(), plain->end()) : "<damaged>";
  }
  // Host files of the machine (links not followed) that hold plain plug-in text.
  std::vector<std::string> plainCopies() const {
    std::vector<std::string> found;
    // Any regular file under the machine folder whose bytes contain "Detect=" counts as
    // unenciphered plug-in text. is_regular_file follows links, so links are excluded separately
    // with is_symlink.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(machine())) {
      if (entry.is_regular_file() && !entry.is_symlink() &&
          readHostFile(entry.path().string()).find("Detect=") != std::string::npos) {
        found.push_back(entry.path().string());
      }
    }
    return found;
  }
  static int count(const Events& events, const std::string& name, const std::string& value) {
    int n = 0;
    // The comparison yields a bool, which adds 0 or 1. Matches from every window count, not only
    // mainfrm.
    for (const Json& e : eventsOf(events, "set")) n += e["name"] == name && e["value"] == value;
    return n;
  }
};

TEST_F(PluginCommandsTest, WithoutAPluginsFileTheListIsEmpty) {
  Events startup;
  auto session = startAndWait(&startup);
  // With no plug-ins file, both the start-up list and the all-plug-ins list are empty and raise no
  // notice.
  EXPECT_EQ(lastSet(startup, "mainfrm", "_root.NumberOfItems"), "0");
  session->command("mainfrm", "IDC_FS_SPLUGINS");
  const Events events = session->untilIdle();
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.NumberOfItems"), "0");
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.NamesOfItems"), "");
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.valueOfItems0"), std::nullopt);
  EXPECT_TRUE(eventsOf(events, "notice").empty());
}

TEST_F(PluginCommandsTest, InstalledAndAllLists) {
  installAlphaAndBeta();
  Events startup;
  auto session = startAndWait(&startup);
  // At start-up only installed plug-ins are listed, and their names come out upper-cased: Alpha
  // becomes "ALPHA".
  EXPECT_EQ(lastSet(startup, "mainfrm", "_root.NumberOfItems"), "1");
  EXPECT_EQ(lastSet(startup, "mainfrm", "_root.NamesOfItems"), "ALPHA");

  session->command("mainfrm", "IDC_FS_HPLUGINS");
  const Events installed = session->untilIdle();
  EXPECT_EQ(lastSet(installed, "mainfrm", "_root.NumberOfItems"), "1");
  EXPECT_EQ(lastSet(installed, "mainfrm", "_root.NamesOfItems"), "ALPHA");
  // The installed view raises the reload flag twice, while the all-plug-ins view below raises it
  // once.
  EXPECT_EQ(count(installed, "_root.ReLoadThePluginList", "1"), 2);

  session->command("mainfrm", "IDC_FS_SPLUGINS");
  const Events all = session->untilIdle();
  EXPECT_EQ(lastSet(all, "mainfrm", "_root.NumberOfItems"), "2");
  EXPECT_EQ(lastSet(all, "mainfrm", "_root.NamesOfItems"), "ALPHA|BETA");
  // Each listed plug-in's tick starts out as "false".
  EXPECT_EQ(lastSet(all, "mainfrm", "_root.valueOfItems0"), "false");
  EXPECT_EQ(lastSet(all, "mainfrm", "_root.valueOfItems1"), "false");
  EXPECT_EQ(count(all, "_root.ReLoadThePluginList", "1"), 1);
  // Reading and listing plug-ins must leave no plaintext copy anywhere on the machine.
  EXPECT_TRUE(plainCopies().empty());
}

TEST_F(PluginCommandsTest, CleaningRunsTheNamedPluginsAndShowsTheLog) {
  installAlphaAndBeta();
  auto session = startAndWait();
  session->command("mainfrm", "IDC_FS_CLEANPLUGIN", "alpha");  // no closing bar: names nothing
  session->untilIdle();
  EXPECT_TRUE(hostFileExists(hostC("Alpha/history.log")));

  // With the closing bar, the lower-case name still matches Alpha, and the clean deletes the file
  // in its SetFCList.
  session->command("mainfrm", "IDC_FS_CLEANPLUGIN", "alpha|");
  const Events events = session->untilIdle();
  EXPECT_FALSE(hostFileExists(hostC("Alpha/history.log")));
  EXPECT_GE(indexOf(events, {{"ev", "cursor"}, {"value", "busy"}}), 0);
  // The busy cursor and the log view both show up in the events of this clean.
  EXPECT_GE(indexOf(events, {{"ev", "show"}, {"win", "LogForm"}}), 0) << "the day's log grew";
  EXPECT_TRUE(plainCopies().empty());
}

TEST_F(PluginCommandsTest, TheEditorStoresANewPluginAndCreatesTheFolder) {
  // The plugins folder does not exist beforehand, so storing the plug-in has to create it.
  ASSERT_FALSE(hostFileExists(hostC("Program Files/Purgavia/plugins")));
  auto session = startAndWait();
  // The surrounding bars are stripped, so the stored section is [Example]. The variable names are
  // spelled exactly as the skin uses them.
  session->setVariable("mainfrm", "_root.PluginNameVlaue_Reg_New", "|Example|");
  session->setVariable("mainfrm", "_root.PluginCategoryVlaue_Reg_New", "Tools");
  session->setVariable("mainfrm", "_root.ListOneValues2", "example.exe");
  session->setVariable("mainfrm", "_root.ListOneValues", "HKEY_CURRENT_USER\\ Software\\ Example");
  session->setVariable("mainfrm", "_root.ListOneValues3", "|HKEY_CURRENT_USER\\ Software\\ Example\\ Recent|");
  session->setVariable("mainfrm", "_root.ListOneValues4", "C:\\My\\ Files\\a.txt|C:\\b.txt");
  session->setVariable("mainfrm", "_root.ListOneValues5", "C:\\Example\\ Cache");
  session->command("mainfrm", "IDC_FS_PLUGIN_NEW");
  const Events events = session->untilIdle();
  EXPECT_TRUE(eventsOf(events, "notice").empty());
  EXPECT_EQ(lastSet(events, "mainfrm", "_root.NamesOfItems"), std::nullopt) << "the list is not re-sent";
  EXPECT_EQ(storedPlain(),
            "[Example]\r\nDetect=HKEY_CURRENT_USER\\Software\\Example\r\nRC=1\r\nFC=2\r\nFOC=1\r\nCAT=Tools\r\n"
            "RK1=HKEY_CURRENT_USER\\Software\\Example\\Recent\r\nFK1=C:\\My\\ Files\\a.txt\r\nFK2=C:\\b.txt\r\n"
            "FOK1=C:\\Example\\Cache\r\n");
  // Storing the plug-in must leave no plaintext copy on disk either.
  EXPECT_TRUE(plainCopies().empty());
}

TEST_F(PluginCommandsTest, TheEditorsChoosersSendTheChoice) {
  auto session = startAndWait();
  struct Case {
    const char* command;
    std::optional<std::string> answer;
    const char* nameVar;
    const char* flagVar;
  };
  // A cancel follows a chosen file so that an earlier choice is seen not to be sent again. A
  // nullopt answer stands for the chooser being cancelled.
  for (const Case& c : {Case{"IDC_FS_BROWSE_FF", std::nullopt, "_root.FileName_FF", "_root.AddFFNow"},
                        Case{"IDC_FS_BROWSE_FF", "C:\\notes.txt", "_root.FileName_FF", "_root.AddFFNow"},
                        Case{"IDC_FS_BROWSE_FF", std::nullopt, "_root.FileName_FF", "_root.AddFFNow"},
                        Case{"IDC_FS_BROWSE_FOLDERS", std::nullopt, "_root.FolderName_FF", "_root.AddFFNow2"},
                        Case{"IDC_FS_BROWSE_FOLDERS", "C:\\Cache", "_root.FolderName_FF", "_root.AddFFNow2"}}) {
    SCOPED_TRACE(testing::Message() << c.command << " " << c.answer.value_or("(cancel)"));
    session->command("mainfrm", c.command);
    // Each chooser leaves the host waiting on an "ask" until it is answered.
    EXPECT_EQ(lastEvent(session->untilIdle()), Json({{"ev", "idle"}, {"waiting", "ask"}}));
    session->answer(c.answer);
    const Events events = session->untilIdle();
    EXPECT_EQ(lastSet(events, "mainfrm", c.nameVar), c.answer);
    // On a cancel neither variable is set. On a choice the flag is set to "1".
    EXPECT_EQ(lastSet(events, "mainfrm", c.flagVar), c.answer ? std::optional<std::string>("1") : std::nullopt);
    if (c.answer) {
      // The chosen name is set before the flag that announces it.
      EXPECT_LT(indexOf(events, {{"name", c.nameVar}}), indexOf(events, {{"name", c.flagVar}}));
    }
  }
}

TEST_F(PluginCommandsTest, ADamagedFileIsReportedAndKept) {
  // Forty 'x' bytes cannot be opened as a container.
  const std::string garbage(40, 'x');
  writeHostFile(hostC(kPluginsFile), garbage);
  Events startup;
  auto session = startAndWait(&startup);
  // A file that cannot be read gives an empty list and exactly one notice.
  EXPECT_EQ(lastSet(startup, "mainfrm", "_root.NumberOfItems"), "0");
  const Events notices = eventsOf(startup, "notice");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0]["text"].get<std::string>().find("cannot be read"), std::string::npos) << notices[0];

  session->setVariable("mainfrm", "_root.PluginNameVlaue_Reg_New", "New");
  session->command("mainfrm", "IDC_FS_PLUGIN_NEW");
  const Events refused = eventsOf(session->untilIdle(), "notice");
  ASSERT_EQ(refused.size(), 1u);
  // Adding a plug-in is refused with a notice, and the damaged file stays byte for byte as it was.
  EXPECT_NE(refused[0]["text"].get<std::string>().find("was not added"), std::string::npos) << refused[0];
  EXPECT_EQ(readHostFile(hostC(kPluginsFile)), garbage);
}

TEST_F(PluginCommandsTest, TheDemoMachinesPluginsFindAndCleanTheirTraces) {
  TempDir demo;
  const std::string folder = demo / "machine";
  // The binary's init-machine --demo builds a sample machine. The folder is quoted for the shell,
  // and the command must exit with 0.
  ASSERT_EQ(std::system((kBinaryDir + "/purgavia init-machine '" + folder + "' --demo >/dev/null").c_str()), 0);
  const auto demoC = [&](const std::string& relative) { return folder + "/drive_c/" + relative; };
  ASSERT_TRUE(hostFileExists(demoC("Program Files/PhotoBox/history.log")));
  SkinSession session(kBinaryDir, folder);
  const Events startup = session.untilIdle();
  // At start-up only PHOTOBOX and TUNEBOX PLAYER are installed. The all-plug-ins list adds OLDCHAT
  // after them.
  EXPECT_EQ(lastSet(startup, "mainfrm", "_root.NamesOfItems"), "PHOTOBOX|TUNEBOX PLAYER");
  session.command("mainfrm", "IDC_FS_SPLUGINS");
  EXPECT_EQ(lastSet(session.untilIdle(), "mainfrm", "_root.NamesOfItems"), "PHOTOBOX|TUNEBOX PLAYER|OLDCHAT");

  // OLDCHAT is cleaned even though it is not installed. TuneBox is not ticked, so its file stays.
  session.command("mainfrm", "IDC_FS_CLEANPLUGIN", "PHOTOBOX|OLDCHAT|");
  session.untilIdle();
  EXPECT_FALSE(hostFileExists(demoC("Program Files/PhotoBox/history.log")));
  EXPECT_FALSE(hostFileExists(demoC("Program Files/PhotoBox/Cache")));
  EXPECT_FALSE(hostFileExists(demoC("Program Files/OldChat/Logs")));
  EXPECT_TRUE(hostFileExists(demoC("Program Files/TuneBox/recent.m3u")));
  Events ended;
  // Closing the input ends the session, and untilExit waits until the host exits.
  session.closeInput();
  session.untilExit(ended);
}

}  // namespace
}  // namespace pgv::test
