// The Windows and Office cleaning runs and the Windows options end to end: the program on
// a machine with every demo trace, one position at a time.

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/Files.h"
#include "tests/shell/ShellFixture.h"

namespace pgv::test {
namespace {

// Registry paths below are relative to HKEY_CURRENT_USER unless a test opens them under another
// root; kExplorer is built from kCurrentVersion, so the two must stay in this order.
const std::string kCurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion\\";
const std::string kExplorer = kCurrentVersion + "Explorer\\";

// One trace of the demo machine: a registry key of HKEY_CURRENT_USER, or a file or folder.
struct Trace {
  // A UserKey is looked up as a key opened under HKEY_CURRENT_USER; a Path is looked up by its
  // file attributes.
  enum class Kind { UserKey, Path } kind;
  std::string where;  // the key path, or a Windows path with "~" for the user's profile folder
};
// Shorthand for table rows; key() and path() only tag the string with its kind.
Trace key(std::string path) { return Trace{Trace::Kind::UserKey, std::move(path)}; }
Trace path(std::string windowsPath) { return Trace{Trace::Kind::Path, std::move(windowsPath)}; }

struct Position {
  const char* name;
  std::vector<Trace> removed;  // gone after this position's run
  std::vector<Trace> kept;     // still there afterwards, next to what went
  std::vector<std::string> shown;  // texts the live log view shows (part of them)
  // True only for the recycle bin and clipboard rows; for these the test expects the log view to
  // be shown even without log lines, ending with the completion text.
  bool marksCleanRecBen = false;
};

// Expanded like any "~" path, e.g. to "C:\Documents and Settings\<user>\Local Settings".
const std::string kLocal = "~\\Local Settings";

// The row order is the order of the flags sent with IDC_FS_WIN: row i is switched on by a "1" at
// comma-separated place i. The table is built once, on the first call.
const std::vector<Position>& positions() {
  static const std::vector<Position> table = {
      {"temporary files", {path(kLocal + "\\Temp\\~DF3A2B.tmp"), path(kLocal + "\\Temp\\setup"),
                           path("C:\\WINDOWS\\Temp\\install.tmp")},
       {path(kLocal + "\\Temp"), path("C:\\WINDOWS\\Temp")}, {"~DF3A2B.tmp", "install.tmp"}},
      {"CD burning", {path(kLocal + "\\Application Data\\Microsoft\\CD Burning\\holiday.jpg"),
                      path(kLocal + "\\Application Data\\Microsoft\\CD Burning\\Music\\song.wav")},
       {path(kLocal + "\\Application Data\\Microsoft\\CD Burning\\Music")}, {"holiday.jpg", "song.wav"}},
      {"templates", {path("~\\Templates")}, {path("~")}, {"winword.doc"}},
      {"recycle bin", {path("C:\\RECYCLER\\S-1-5-21-0-0-0-1000\\Dc1.doc"), path("C:\\RECYCLER\\S-1-5-21-0-0-0-1000\\Dc2")},
       {path("C:\\RECYCLER\\S-1-5-21-0-0-0-1000\\desktop.ini")}, {}, true},
      {"Direct3D", {key("Software\\Microsoft\\Direct3D\\MostRecentApplication")}, {key("Software\\Microsoft")},
       {"HKEY_CURRENT_USER\\Software\\Microsoft\\Direct3D\\MostRecentApplication\\Name"}},
      {"DirectInput", {key("Software\\Microsoft\\DirectInput\\MostRecentApplication")}, {},
       {"HKEY_CURRENT_USER\\Software\\Microsoft\\DirectInput\\MostRecentApplication"}},
      {"DirectDraw", {key("Software\\Microsoft\\DirectDraw\\MostRecentApplication")}, {},
       {"HKEY_CURRENT_USER\\Software\\Microsoft\\DirectDraw\\MostRecentApplication"}},
      {"clipboard", {}, {}, {}, true},
      {"UserAssist", {key(kExplorer + "UserAssist\\{5E6AB780-7743-11CF-A12B-00AA004AE837}\\Count"),
                      key(kExplorer + "UserAssist\\{75048700-EF1F-11D0-9888-006097DEACF9}\\Count")},
       {key(kExplorer + "UserAssist\\{5E6AB780-7743-11CF-A12B-00AA004AE837}")},
       {"HKEY_CURRENT_USER\\" + kExplorer + "UserAssist\\{5E6AB780-7743-11CF-A12B-00AA004AE837}\\Count"}},
      {"open/save dialogs", {key(kExplorer + "ComDlg32")}, {key(kExplorer)},
       {"HKEY_CURRENT_USER\\" + kExplorer + "ComDlg32\\OpenSaveMRU\\*\\c"}},
      {"Paint", {key(kCurrentVersion + "Applets\\Paint\\Recent File List")}, {},
       {"HKEY_CURRENT_USER\\" + kCurrentVersion + "Applets\\Paint\\Recent File List\\File1"}},
      {"WordPad", {key(kCurrentVersion + "Applets\\Wordpad\\Recent File List")}, {}, {}},
      {"Media Player", {key("Software\\Microsoft\\MediaPlayer\\Player\\RecentFileList"),
                        key("Software\\Microsoft\\MediaPlayer\\Player\\RecentURLList")},
       {key("Software\\Microsoft\\MediaPlayer\\Player")}, {}},
      {"Run box", {key(kExplorer + "RunMRU")}, {}, {"HKEY_CURRENT_USER\\" + kExplorer + "RunMRU"}},
      {"search", {key("Software\\Microsoft\\Search Assistant\\ACMru")}, {}, {}},
      {"recent documents", {key(kExplorer + "RecentDocs"), key(kExplorer + "StreamMRU"), path("~\\Recent\\letter.doc.lnk")},
       {path("~\\Recent")}, {}},
      {"icon cache", {path("C:\\WINDOWS\\ShellIconCache")}, {path("C:\\WINDOWS")}, {}},
      {"printers", {key("Printers\\Connections")}, {key("Printers")}, {}},
      {"registry editor", {key(kCurrentVersion + "Applets\\Regedit")}, {key(kCurrentVersion + "Applets")}, {}},
      {"network connections", {key("Network\\Connections")}, {}, {"HKEY_CURRENT_USER\\Network\\Connections"}},
      {"Windows log files", {path("C:\\WINDOWS\\setupapi.log"), path("C:\\WINDOWS\\Debug\\netsetup.log")},
       {path("C:\\WINDOWS\\Debug\\readme.txt")}, {"setupapi.log", "netsetup.log"}},
  };
  // 21 rows, indexed 0 to 20; the test suite's Range and the indices 3, 7 and 16 in the test
  // depend on this count and order.
  return table;
}

// A demo machine with the program run on it through the stdio skin.
class DemoMachineTest : public ::testing::Test {
 protected:
  // dir_ is declared before machine_, so it is constructed first and its path can be used here.
  DemoMachineTest() : machine_(dir_ / "machine") {
    // The program must not reach the desktop of whoever runs the tests (the clipboard).
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // --demo seeds every trace in the table; a non-zero exit throws, so each test fails before it
    // starts if the machine cannot be built.
    const std::string command = kBinaryDir + "/purgavia init-machine '" + machine_ + "' --demo >/dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("init-machine failed");
  }

  // Runs one command and returns its events; the program has ended (and saved) afterwards.
  Events runCommand(const std::string& command, const std::string& args) {
    // A fresh session per command, so the program starts on the state earlier runs saved and must
    // exit before the machine is inspected.
    SkinSession session(kBinaryDir, machine_);
    session.untilIdle();
    session.command("mainfrm", command, args);
    Events events = session.untilIdle();
    // A run that ends on a message box would otherwise wait for ever; answering OK lets it reach
    // idle and then exit.
    if (lastEvent(events) == Json({{"ev", "idle"}, {"waiting", "msgboxWindow"}})) {
      session.command("msgboxWindow", en::kDone, en::kOk);
      session.untilIdle();
    }
    session.closeInput();
    Events rest;
    EXPECT_EQ(session.untilExit(rest), 0);
    // Drops the cached view of the machine, so the next machine() call opens the folder afresh and
    // sees what this run saved.
    opened_.reset();
    return events;
  }

  // Opened lazily and kept until the next runCommand; a failure to open throws with the platform's
  // error text.
  platform::Platform& machine() {
    if (!opened_) {
      platform::PlatformOptions options;
      options.machineFolder = machine_;
      std::string error;
      opened_ = platform::openPlatform(options, error);
      if (!opened_) throw std::runtime_error(error);
    }
    return *opened_;
  }
  std::string profileFolder() {
    return "C:\\Documents and Settings\\" + machine().system().userName();
  }
  // A key counts as present when it opens with query access; the handle is closed at once.
  bool present(const Trace& trace) {
    if (trace.kind == Trace::Kind::UserKey) {
      platform::HKEY handle = 0;
      if (machine().registry().openKey(platform::HKEY_CURRENT_USER, trace.where, platform::regaccess::QueryValue,
                                       handle) != platform::status::Success) {
        return false;
      }
      machine().registry().closeKey(handle);
      return true;
    }
    std::string where = trace.where;
    // A leading "~" is swapped for the profile folder, e.g. "~\Recent" becomes "C:\Documents and
    // Settings\<user>\Recent".
    if (where.rfind("~", 0) == 0) where = profileFolder() + where.substr(1);
    // A path that does not exist reports attr::Invalid.
    return machine().files().attributes(where) != platform::attr::Invalid;
  }
  // The text of the day's log files.
  std::string dayLog() {
    // Joins every file ending in "_Log.txt" in the program's Logs folder.
    std::string text;
    const std::string logs = machine_ + "/drive_c/Program Files/Purgavia/Logs";
    for (const auto& entry : std::filesystem::directory_iterator(logs)) {
      if (entry.path().string().ends_with("_Log.txt")) text += readHostFile(entry.path().string());
    }
    return text;
  }

  // The values the log view was given, in event order; only set events for _root.LogFile on
  // LogForm are kept.
  static std::vector<std::string> logViewTexts(const Events& events) {
    std::vector<std::string> texts;
    for (const Json& e : events) {
      if (e.value("ev", "") == "set" && e.value("win", "") == "LogForm" && e.value("name", "") == "_root.LogFile") {
        texts.push_back(e.value("value", ""));
      }
    }
    return texts;
  }

  TempDir dir_;
  std::string machine_;
  std::unique_ptr<platform::Platform> opened_;
};

std::string flagsWith(std::size_t count, std::size_t set) {
  std::string flags;
  // One "1" at place set, "0" elsewhere: flagsWith(4, 1) gives "0,1,0,0".
  for (std::size_t i = 0; i < count; ++i) flags += std::string(i ? "," : "") + (i == set ? "1" : "0");
  return flags;
}

// The parameter is a row index into positions().
class WindowsRun : public DemoMachineTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(WindowsRun, OnePositionRemovesExactlyItsTraces) {
  const std::size_t at = GetParam();
  const Position& position = positions()[at];
  SCOPED_TRACE(position.name);
  // Every row's traces must be seeded first, or the checks after the run would prove nothing;
  // ASSERT ends the test on the first one missing.
  for (std::size_t i = 0; i < positions().size(); ++i) {
    for (const Trace& t : positions()[i].removed) ASSERT_TRUE(present(t)) << "not seeded: " << t.where;
  }
  // Taken before the run, so the text after this length is what the run added.
  const std::string logBefore = dayLog();
  // Only the row under test is switched on.
  const Events events = runCommand("IDC_FS_WIN", flagsWith(positions().size(), at));

  for (const Trace& t : position.removed) EXPECT_FALSE(present(t)) << t.where;
  for (const Trace& t : position.kept) EXPECT_TRUE(present(t)) << t.where;
  // Other rows' traces must survive, so a row cannot remove more than its own.
  for (std::size_t i = 0; i < positions().size(); ++i) {
    if (i == at) continue;
    for (const Trace& t : positions()[i].removed) EXPECT_TRUE(present(t)) << positions()[i].name << ": " << t.where;
  }

  // The live log view shows every removed item; the day's log file has its line.
  const std::vector<std::string> shown = logViewTexts(events);
  // Assumes the run only appended to the day's log: with 100 characters before, everything from
  // character 100 on is the run's.
  const std::string logAdded = dayLog().substr(logBefore.size());
  for (const std::string& text : position.shown) {
    EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << text;
    EXPECT_NE(logAdded.find(text), std::string::npos) << text;
  }
  // Every position writes log lines on this machine, except the three whose traces the
  // log file does not name: the recycle bin, the clipboard and the icon cache.
  const bool logged = !logAdded.empty();
  // Indices 3, 7 and 16 are the recycle bin, clipboard and icon cache rows of the table.
  EXPECT_EQ(logged, at != 3 && at != 7 && at != 16);
  // After the command the view is revealed when the log grew, or for the steps whose
  // effect the log does not show, with the completion text.
  const bool revealed = indexOf(events, Json{{"ev", "show"}, {"win", "LogForm"}}) >= 0;
  // The icon cache row is neither logged nor marked, so for it the view must stay hidden.
  EXPECT_EQ(revealed, logged || position.marksCleanRecBen);
  if (position.marksCleanRecBen) {
    ASSERT_FALSE(shown.empty());
    // The marked rows must end the view's texts with the completion text, not just show it
    // somewhere.
    EXPECT_EQ(shown.back(), en::kDone);
  }
}

// Range's upper bound is exclusive: indices 0 to 20, named e.g. "Position3".
INSTANTIATE_TEST_SUITE_P(Positions, WindowsRun, ::testing::Range<std::size_t>(0, 21),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return "Position" + std::to_string(info.param);
                         });

using OfficeRun = DemoMachineTest;

// All runs share one machine, so after the run at position k, positions 0 to k have been cleaned
// and later ones not yet.
TEST_F(OfficeRun, EachPositionCleansItsProgramInEveryVersion) {
  const std::string office = "Software\\Microsoft\\Office\\";
  // Asks only for the value's type and size (data pointer null), which is enough to tell whether
  // it exists.
  auto hasValue = [&](const std::string& key, const std::string& name) {
    platform::HKEY handle = 0;
    if (machine().registry().openKey(platform::HKEY_CURRENT_USER, key, platform::regaccess::QueryValue, handle) !=
        platform::status::Success) {
      return false;
    }
    std::uint32_t type = 0, size = 0;
    const bool found = machine().registry().queryValue(handle, name, &type, nullptr, &size) == platform::status::Success;
    machine().registry().closeKey(handle);
    return found;
  };
  // Position -> what it removes in a version V, as "key|value" ("key|" for the key).
  const std::vector<std::function<std::vector<std::string>(const std::string&)>> removes = {
      [&](const std::string& v) { return std::vector<std::string>{office + v + "\\Access\\Settings|MRU1",
                                                                   office + v + "\\Access\\Settings|MRU2"}; },
      [&](const std::string& v) { return std::vector<std::string>{office + v + "\\Word\\Data|Settings"}; },
      [&](const std::string& v) { return std::vector<std::string>{office + v + "\\Excel\\recent files|"}; },
      [&](const std::string& v) { return std::vector<std::string>{office + v + "\\PowerPoint\\Data|Settings"}; },
      [&](const std::string& v) { return std::vector<std::string>{office + v + "\\Outlook\\Data|Settings"}; },
      [&](const std::string& v) { return std::vector<std::string>{office + v + "\\PhotoEditor\\Data|Settings"}; },
  };
  auto there = [&](const std::string& item) {
    const auto bar = item.find('|');
    // "key|" names the key itself, checked as a key's presence; otherwise the part after "|" is a
    // value name in that key.
    if (bar + 1 == item.size()) return present(key(item.substr(0, bar)));
    return hasValue(item.substr(0, bar), item.substr(bar + 1));
  };
  for (std::size_t at = 0; at < removes.size(); ++at) {
    SCOPED_TRACE(at);
    // One "1" at place at, among as many flags as removes has entries.
    runCommand("IDC_FS_MO", flagsWith(removes.size(), at));
    for (const char* v : {"11.0", "10.0", "9.0"}) {
      for (std::size_t i = 0; i < removes.size(); ++i) {
        // Present only for positions after at, e.g. at 2 the Access, Word and Excel items are gone
        // and the PowerPoint one remains.
        for (const std::string& item : removes[i](v)) EXPECT_EQ(there(item), i > at) << item;
      }
      // The Access run removes the MRU values only; another value in the same key must be kept in
      // every version.
      EXPECT_TRUE(hasValue(office + v + "\\Access\\Settings", "Default Database Directory"));
    }
    // Only the 11.0 PowerPoint list is checked; it lasts through runs 0 to 2 and goes with the
    // PowerPoint run at 3.
    EXPECT_EQ(present(key(office + "11.0\\PowerPoint\\Recent File List")), at < 3);
  }
}

TEST_F(DemoMachineTest, TheOptionsChangeTheRegistryAsTheirFlagsSay) {
  // Start with Windows, boot optimisation alone, automatic sharing off, balloons alone,
  // flat windows on, idle layout off.
  runCommand("IDC_FS_OPT", "1,,false,maybe,true,0");
  // Any failure to open the key or read the value reads as "absent", so missing keys and missing
  // values compare alike.
  auto text = [&](platform::HKEY root, const std::string& key, const std::string& name) -> std::string {
    platform::HKEY handle = 0;
    if (machine().registry().openKey(root, key, platform::regaccess::QueryValue, handle) != platform::status::Success) {
      return "absent";
    }
    std::uint32_t type = 0;
    std::uint8_t data[512] = {};
    std::uint32_t size = sizeof data;
    const platform::Status s = machine().registry().queryValue(handle, name, &type, data, &size);
    machine().registry().closeKey(handle);
    if (s != platform::status::Success) return "absent";
    // A DWORD is shown from its two low bytes read little-endian: bytes 1,0 give "dword:1".
    if (type == platform::regtype::Dword) return "dword:" + std::to_string(data[0] | data[1] << 8);
    // The buffer starts zero-filled, so string data shorter than it ends in a zero.
    return std::string(reinterpret_cast<char*>(data));
  };
  // The start-up flag writes the program's own path under the user's Run key.
  EXPECT_EQ(text(platform::HKEY_CURRENT_USER, kCurrentVersion + "Run", "Purgavia.EXE"),
            "C:\\Program Files\\Purgavia\\Purgavia.EXE");
  EXPECT_EQ(text(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\policies\\system",
                 "SynchronousMachineGroupPolicy"),
            "absent");
  // Automatic sharing off stores a 0 DWORD rather than deleting the value.
  EXPECT_EQ(text(platform::HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\lanmanserver\\parameters",
                 "AutoShareWks"),
            "dword:0");
  // The "maybe" balloon flag leaves this value unset.
  EXPECT_EQ(text(platform::HKEY_CURRENT_USER, kExplorer + "Advanced", "EnableBalloonTips"), "absent");
  // Flat windows swap the button highlight and shadow colours.
  EXPECT_EQ(text(platform::HKEY_CURRENT_USER, "Control Panel\\Colors", "ButtonHilight"), "128 128 128");
  EXPECT_EQ(text(platform::HKEY_CURRENT_USER, "Control Panel\\Colors", "ButtonShadow"), "255 255 255");
  // Idle layout off is stored as a 0 DWORD.
  EXPECT_EQ(text(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OptimalLayout",
                 "EnableAutoLayout"),
            "dword:0");

  // Off again: the start-up value goes from both hives.
  runCommand("IDC_FS_OPT", "0,true,true,true,false,1");
  EXPECT_EQ(text(platform::HKEY_CURRENT_USER, kCurrentVersion + "Run", "Purgavia.EXE"), "absent");
  // With sharing back on the value is deleted, not set to 1.
  EXPECT_EQ(text(platform::HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\lanmanserver\\parameters",
                 "AutoShareWks"),
            "absent");
  EXPECT_EQ(text(platform::HKEY_CURRENT_USER, kExplorer + "Advanced", "EnableBalloonTips"), "absent");
  // Flat windows off restores the highlight colour to white.
  EXPECT_EQ(text(platform::HKEY_CURRENT_USER, "Control Panel\\Colors", "ButtonHilight"), "255 255 255");
  EXPECT_EQ(text(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\OptimalLayout",
                 "EnableAutoLayout"),
            "dword:1");
}

}  // namespace
}  // namespace pgv::test
