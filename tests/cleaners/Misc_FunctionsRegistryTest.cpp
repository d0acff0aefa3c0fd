// The registry traces and the tweaks of Misc_Functions on a fresh machine.

#include <algorithm>
#include <functional>

#include "engine/cleaners/Misc_Functions.h"
#include "engine/services/cRegistry.h"
#include "tests/cleaners/CleanerFixture.h"

namespace pgv::test {
namespace {

const std::string kUser = "HKEY_CURRENT_USER\\";
const std::string kMachine = "HKEY_LOCAL_MACHINE\\";
const std::string kCurrentVersion = kUser + "Software\\Microsoft\\Windows\\CurrentVersion\\";
const std::string kExplorer = kCurrentVersion + "Explorer\\";

using Operation = std::function<void(engine::Misc_Functions&)>;

struct TreeCase {
  const char* name;
  Operation run;
  std::vector<std::string> removed;  // keys removed with all below them, in this order
};

const std::vector<TreeCase>& treeCases() {
  static const std::vector<TreeCase> cases = {
      {"CleanRegEdit", [](auto& m) { m.CleanRegEdit(); }, {kCurrentVersion + "Applets\\Regedit"}},
      {"CleanCommonDialog", [](auto& m) { m.CleanCommonDialog(); }, {kExplorer + "ComDlg32"}},
      {"DeleteDirectInputMRU", [](auto& m) { m.DeleteDirectInputMRU(); },
       {kUser + "Software\\Microsoft\\DirectInput\\MostRecentApplication"}},
      {"DeleteDirect3DMRU", [](auto& m) { m.DeleteDirect3DMRU(); },
       {kUser + "Software\\Microsoft\\Direct3D\\MostRecentApplication"}},
      {"DeleteDirectDrawMRU", [](auto& m) { m.DeleteDirectDrawMRU(); },
       {kUser + "Software\\Microsoft\\DirectDraw\\MostRecentApplication"}},
      {"CleanPrinterConnections", [](auto& m) { m.CleanPrinterConnections(); }, {kUser + "Printers\\Connections"}},
      {"DeleteMsPaintMRU", [](auto& m) { m.DeleteMsPaintMRU(); },
       {kCurrentVersion + "Applets\\Paint\\Recent File List"}},
      {"CleanWordpadHistory", [](auto& m) { m.CleanWordpadHistory(); },
       {kCurrentVersion + "Applets\\Wordpad\\Recent File List"}},
      {"CleanFindHistory", [](auto& m) { m.CleanFindHistory(); },
       {kUser + "Software\\Microsoft\\Search Assistant\\ACMru"}},
      {"CleanMediaPlayerHistory", [](auto& m) { m.CleanMediaPlayerHistory(); },
       {kUser + "Software\\Microsoft\\MediaPlayer\\Player\\RecentFileList",
        kUser + "Software\\Microsoft\\MediaPlayer\\Player\\RecentURLList"}},
      {"CleanUserAssistHistory", [](auto& m) { m.CleanUserAssistHistory(); },
       {kExplorer + "UserAssist\\{5E6AB780-7743-11CF-A12B-00AA004AE837}\\Count",
        kExplorer + "UserAssist\\{75048700-EF1F-11D0-9888-006097DEACF9}\\Count"}},
  };
  return cases;
}

// The key's parent, which every tree cleaner leaves in place.
std::string parentOf(const std::string& key) { return key.substr(0, key.rfind('\\')); }

class Misc_FunctionsRegistry : public CleanerTest {
 protected:
  // Every key of every tree cleaner, each with a value and a subkey with a value, and a
  // value beside it in its parent.
  void seedEveryTree() {
    for (const TreeCase& c : treeCases()) {
      for (const std::string& key : c.removed) {
        setText(key, "a", "1");
        setText(key + "\\Sub", "b", "2");
        setText(parentOf(key), "keep", "3");
      }
    }
  }
};

TEST_F(Misc_FunctionsRegistry, EachTreeCleanerRemovesItsTreesAndNothingElse) {
  for (const TreeCase& c : treeCases()) {
    SCOPED_TRACE(c.name);
    seedEveryTree();
    shown.lines.clear();
    engine::Misc_Functions misc;
    misc.setListener(&shown);
    c.run(misc);
    std::vector<std::string> expected;
    for (const std::string& key : c.removed) {
      EXPECT_FALSE(keyExists(key)) << key;
      EXPECT_EQ(text(parentOf(key), "keep"), "3") << key;
      // Values first, the deepest key before its parent, one event each, in order.
      for (const std::string& line : {key + "\\a", key + "\\Sub\\b", key + "\\Sub", key}) expected.push_back(line);
    }
    EXPECT_EQ(shown.lines, expected);
    for (const TreeCase& other : treeCases()) {
      if (std::string(other.name) == c.name) continue;
      for (const std::string& key : other.removed) EXPECT_TRUE(keyExists(key + "\\Sub")) << key;
    }
  }
}

TEST_F(Misc_FunctionsRegistry, CommonDialogRaisesItsCompletionAfterTheLastDeletion) {
  setText(kExplorer + "ComDlg32\\OpenSaveMRU\\*", "a", "C:\\x.txt");
  engine::Misc_Functions misc;
  misc.setListener(&shown);
  std::size_t linesAtCompletion = 0;
  int completions = 0;
  misc.setCleanCommonDialogCompleted([&] {
    ++completions;
    linesAtCompletion = shown.lines.size();
  });
  misc.CleanCommonDialog();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(linesAtCompletion, shown.lines.size());
  EXPECT_EQ(shown.lines.back(), kExplorer + "ComDlg32");
  // With nothing there it still completes once more.
  misc.CleanCommonDialog();
  EXPECT_EQ(completions, 2);
}

TEST_F(Misc_FunctionsRegistry, SingleKeyCleanersLeaveAKeyWithSubkeys) {
  struct Case {
    const char* name;
    Operation run;
    std::string key;
  } cases[] = {
      {"CleanRunDialog", [](auto& m) { m.CleanRunDialog(); }, kExplorer + "RunMRU"},
      {"CleanNetworkConnections", [](auto& m) { m.CleanNetworkConnections(); }, kUser + "Network\\Connections"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Misc_Functions misc;
    misc.setListener(&shown);
    // With a subkey the key stays, and nothing is reported.
    setText(c.key, "a", "notepad");
    setText(c.key + "\\Sub", "b", "x");
    shown.lines.clear();
    c.run(misc);
    EXPECT_TRUE(keyExists(c.key + "\\Sub"));
    EXPECT_TRUE(shown.lines.empty());
    // Without one it goes, values and all, with one event for the key.
    engine::cRegistry().del_reg_sub(c.key + "\\Sub");
    c.run(misc);
    EXPECT_FALSE(keyExists(c.key));
    EXPECT_EQ(shown.lines, std::vector<std::string>{c.key});
    // Again, with the key gone: nothing changes, nothing is reported.
    shown.lines.clear();
    c.run(misc);
    EXPECT_TRUE(shown.lines.empty());
  }
}

}  // namespace
}  // namespace pgv::test
