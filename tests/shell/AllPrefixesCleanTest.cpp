// purgavia clean --all-prefixes on a fake home folder: a ~/.wine of the modern layout with
// traces of every option, a Steam prefix held by Proton's pfx.lock, a prefix whose
// registry file is damaged, a prefix of the older layout and a damaged Steam library
// list. Every prefix that can be cleaned is, the others are named with the reason, and
// nothing of a skipped prefix changes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "platform/Platform.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ProtonLock.h"
#include "tests/support/TempDir.h"

namespace pgv::test {
namespace {

namespace fs = std::filesystem;
namespace pf = platform;
using nlohmann::json;

// The key under HKEY_CURRENT_USER where makeMachine records the user's Local AppData folder for
// the modern layout.
constexpr const char* kShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Creates or opens the key at path below root and stores value there as a string value. A failing
// ASSERT here returns from this helper only; the calling test goes on.
void setString(pf::Registry& registry, pf::HKEY root, const std::string& path, const std::string& name,
               const std::string& value) {
  pf::HKEY key = 0;
  ASSERT_EQ(registry.createKey(root, path, pf::regaccess::AllAccess, key, nullptr), pf::status::Success);
  // The length handed over counts the terminating NUL, so "1" is written as 2 bytes.
  ASSERT_EQ(registry.setValue(key, name, pf::regtype::Sz, reinterpret_cast<const std::uint8_t*>(value.c_str()),
                              static_cast<std::uint32_t>(value.size() + 1)),
            pf::status::Success);
  registry.closeKey(key);
}

class AllPrefixesCleanTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so dir_ exists before home_ is derived from it, and
  // the other folders are derived from home_. Each prefix sits where the run expects the fake
  // home's prefixes to be found, while profiles_ lies outside home, directly under dir_.
  AllPrefixesCleanTest()
      : home_(dir_ / "home"),
        wine_(home_ + "/.wine"),
        steam_(home_ + "/.local/share/Steam/steamapps/compatdata/440/pfx"),
        damaged_(home_ + "/Games/Heroic/Prefixes/Broken"),
        older_(home_ + "/.PlayOnLinux/wineprefix/Notepad"),
        profiles_(dir_ / "purgavia") {
    // wine_ and steam_ get the modern layout; older_, profiles_ and damaged_ stay as init-machine
    // made them.
    makeMachine(wine_, true);
    makeMachine(steam_, true);
    makeMachine(older_, false);
    makeMachine(profiles_, false);
    makeMachine(damaged_, false);
    // damaged_'s system.reg is replaced by one whose dword value is not hexadecimal. The rows
    // expect damaged_ reported as not openable, with system.reg named in the reason.
    writeHostFile(damaged_ + "/system.reg", "WINE REGISTRY Version 2\n[Software\\\\Broken] 1700000000\n\"x\"=dword:zz\n");
    // The manifest of app 440, the compatdata folder that holds steam_, supplies the name the
    // output shows for that prefix.
    writeHostFile(home_ + "/.local/share/Steam/steamapps/appmanifest_440.acf",
                  "\"AppState\"\n{\n\t\"appid\"\t\"440\"\n\t\"name\"\t\"Team Fortress 2\"\n}\n");
    // A library list that ends inside an unclosed block; the preview row expects it named as
    // skipped on stderr.
    writeHostFile(home_ + "/.local/share/Steam/config/libraryfolders.vdf", "\"libraryfolders\"\n{\n\t\"0\" {\n");
  }

  // A machine folder; of the modern layout, its user "me" keeps Local AppData in
  // C:\users\me\AppData\Local.
  void makeMachine(const std::string& folder, bool modern) {
    // Only the parents are created here; the folder itself is left to init-machine.
    fs::create_directories(fs::path(folder).parent_path());
    const ProgramRun made = run("init-machine '" + folder + "'");
    ASSERT_EQ(made.status, 0) << made.err;
    // The older layout gets no Shell Folders value.
    if (!modern) return;
    std::string error;
    // The value is flushed so it is on disk when the program, run as its own process, opens the
    // same folder.
    auto platform = pf::openPlatform({folder}, error);
    ASSERT_TRUE(platform) << error;
    setString(platform->registry(), pf::HKEY_CURRENT_USER, kShellFolders, "Local AppData",
              "C:\\users\\me\\AppData\\Local");
    ASSERT_EQ(platform->registry().flush(), pf::status::Success);
  }

  // The traces of each option in a modern prefix, by name; "kept" are never removed.
  std::map<std::string, std::string> traces(const std::string& prefix) const {
    const std::string local = prefix + "/drive_c/users/me/AppData/Local/";
    return {{"temp", local + "Temp/setup.tmp"},         {"dump", local + "CrashDumps/game.dmp"},
            {"cache", local + "Launcher/Cache/data_0"}, {"shader", local + "D3DSCache/a1/s.bin"},
            {"copy", prefix + "/system.reg.old"},       {"kept-fresh", local + "Temp/today.tmp"},
            {"kept-cookies", local + "Launcher/Network/Cookies"},
            {"kept-save", prefix + "/drive_c/users/me/Saved Games/Game/slot1.sav"}};
  }

  // Writes every trace, then sets both times of the "temp" trace three days back (now minus 259200
  // seconds). "kept-fresh" in the same Temp folder stays new, and the rows expect only the old one
  // removed.
  void seed(const std::string& prefix) const {
    for (const auto& [name, path] : traces(prefix)) writeHostFile(path, name + " trace");
    using namespace std::chrono;
    const auto old = duration_cast<seconds>(system_clock::now().time_since_epoch()).count() - 3 * 86400;
    const timespec times[2] = {{old, 0}, {old, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, traces(prefix).at("temp").c_str(), times, 0), 0);
  }

  // The names of the traces whose file is missing under prefix.
  std::set<std::string> gone(const std::string& prefix) const {
    std::set<std::string> names;
    for (const auto& [name, path] : traces(prefix)) {
      if (!hostFileExists(path)) names.insert(name);
    }
    return names;
  }

  // The program with the fake home as the user's, nothing of the real one reachable.
  ProgramRun run(const std::string& args) const {
    // env -u drops the variables that could point the program at a real prefix or machine. With
    // HOME set to the fake home, the prefix search and the default machine folder both see only
    // that home.
    return runProgram(args, "env -u WINEPREFIX -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u PURGAVIA_MACHINE HOME='" + home_ + "'");
  }

  // dir_ must stay declared before the path strings, which the constructor derives from it.
  TempDir dir_;
  std::string home_, wine_, steam_, damaged_, older_, profiles_;
};

TEST_F(AllPrefixesCleanTest, CleansEveryPrefixNotInUseAndNamesTheSkippedOnes) {
  // A profile of the program's own machine that ticks the two options not chosen by default.
  {
    // Stored in the profiles_ machine: only _root.WP_SC and _root.WP_RB are ticked, and the
    // profile's row expects exactly the shader and registry copy traces gone. "Empty" stores a
    // single unticked box, which the program must refuse as a profile with no Wine prefix option.
    std::string error;
    auto platform = pf::openPlatform({profiles_}, error);
    ASSERT_TRUE(platform) << error;
    const std::string boxes = "Software\\vuzaz2\\Settings\\Nightly\\CheckBoxes";
    for (const char* box : {"_root.WP_TF", "_root.WP_CD", "_root.WP_BC", "_root.WP_SC", "_root.WP_RB"}) {
      const std::string name(box);
      setString(platform->registry(), pf::HKEY_CURRENT_USER, boxes, box,
                name == "_root.WP_SC" || name == "_root.WP_RB" ? "1" : "0");
    }
    setString(platform->registry(), pf::HKEY_CURRENT_USER, "Software\\vuzaz2\\Settings\\Empty\\CheckBoxes",
              "_root.WP_TF", "0");
    ASSERT_EQ(platform->registry().flush(), pf::status::Success);
  }
  // All five Wine prefix options. The default run removes only temp, dump and cache, so
  // shader-caches and registry-copies are the two not chosen by default.
  const std::string every = "--wine-options temp-files,crash-dumps,browser-caches,shader-caches,registry-copies";
  const std::string profileMachine = " --machine '" + profiles_ + "'";
  const std::set<std::string> none;

  // Rows that clean expect status 1, each run meeting the held steam_ and the unopenable damaged_.
  // Status 2 marks refused arguments, with stdout required empty. An err of "" matches any stderr,
  // so those rows leave stderr unchecked. Option and profile names are matched without regard to
  // case ("Crash-Dumps", "nightly"). The two cleaned prefixes in the every-option summary are
  // wine_ and older_.
  struct Case {
    std::string name;
    std::string args;
    int status;
    std::string err;              // a regular expression stderr must match
    std::set<std::string> gone;   // the traces of ~/.wine removed
    std::string out;              // a regular expression stdout must match
  } cases[] = {
      {"preview of every option", "clean --all-prefixes --preview " + every, 1, "skipped .*libraryfolders.vdf", none,
       "registry copy system.reg.old"},
      {"one option", "clean --all-prefixes --wine-options Crash-Dumps", 1, "", {"dump"},
       "Wine: .*/\\.wine\n  Wine prefix _root.WP_CD: 1 items"},
      {"the profile's options", "clean --all-prefixes --profile nightly" + profileMachine, 1, "", {"shader", "copy"},
       "_root.WP_RB: 1 items"},
      {"the default options", "clean --all-prefixes", 1, "", {"temp", "dump", "cache"},
       "Steam \"Team Fortress 2\" \\(app 440\\): .*/pfx\n  skipped: in use \\(its Wine server runs or its pfx.lock is "
       "held\\)\n"},
      {"every option", "clean --all-prefixes " + every, 1, "", {"temp", "dump", "cache", "shader", "copy"},
       "Heroic \"Broken\": .*/Broken\n  skipped: cannot be opened: cannot read registry file .*system.reg.*\n(.|\n)*All prefixes: 4 found, 2 cleaned, 1 "
       "skipped in use, 1 could not be opened"},
      {"unknown option", "clean --all-prefixes --wine-options temp-files,everything", 2,
       "^purgavia: unknown Wine prefix option \"everything\" \\(one of temp-files.*\n$", none, "^$"},
      {"options without --all-prefixes", "clean --wine-options temp-files" + profileMachine, 2,
       "--wine-options is for --all-prefixes", none, "^$"},
      {"options and a profile", "clean --all-prefixes --profile Nightly " + every + profileMachine, 2,
       "cannot be used together", none, "^$"},
      {"a machine without a profile", "clean --all-prefixes" + profileMachine, 2,
       "--machine with --all-prefixes names where the --profile is stored", none, "^$"},
      {"a profile with no Wine prefix option", "clean --all-prefixes --profile Empty" + profileMachine, 2,
       "the profile \"Empty\" ticks none of the Wine prefix options", none, "^$"},
      {"an unknown profile", "clean --all-prefixes --profile Nobody" + profileMachine, 2,
       "unknown profile \"Nobody\" \\(purgavia profiles lists the profiles", none, "^$"},
  };
  // pfx.lock sits beside steam_'s pfx folder and is held through every row, so no row may change
  // steam_'s traces.
  const ProtonLock held(steam_ + "/../pfx.lock");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeding before each row writes again what the previous row removed and ages "temp" anew, so
    // every row starts from the same traces.
    seed(wine_);
    seed(steam_);
    const ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err << r.out;
    EXPECT_TRUE(std::regex_search(r.err, std::regex(c.err))) << r.err;
    EXPECT_TRUE(std::regex_search(r.out, std::regex(c.out))) << r.out;
    EXPECT_EQ(gone(wine_), c.gone);
    EXPECT_EQ(gone(steam_), none) << "the prefix in use was changed";
  }
}

TEST_F(AllPrefixesCleanTest, TheJsonDocumentHasEveryPrefixWithItsStateAndThePreviewEqualsTheClean) {
  // Only wine_ and steam_ are seeded. The lock is taken before either run, so the preview and the
  // clean both find steam_ in use.
  seed(wine_);
  seed(steam_);
  const ProtonLock held(steam_ + "/../pfx.lock");
  const std::string args = "clean --all-prefixes --json --wine-options temp-files,shader-caches,registry-copies";
  const ProgramRun preview = run(args + " --preview");
  // The preview exits 1 like the clean, yet removes nothing.
  ASSERT_EQ(preview.status, 1) << preview.err;
  EXPECT_EQ(gone(wine_), std::set<std::string>{});
  const ProgramRun clean = run(args);
  ASSERT_EQ(clean.status, 1) << clean.err;
  EXPECT_EQ(gone(wine_), (std::set<std::string>{"temp", "shader", "copy"}));

  const json listed = json::parse(preview.out);
  const json removed = json::parse(clean.out);
  EXPECT_TRUE(listed["preview"].get<bool>());
  EXPECT_FALSE(removed["preview"].get<bool>());
  // The state of every prefix, in the order of the search.
  std::vector<std::tuple<std::string, std::string, std::string, bool>> states;
  // Manager, state, path and layout of each prefix, in the order the document lists them.
  for (const json& prefix : removed["prefixes"]) {
    states.emplace_back(prefix["manager"].get<std::string>(), prefix["state"].get<std::string>(),
                        prefix["path"].get<std::string>(), prefix["modernLayout"].get<bool>());
  }
  const std::vector<std::tuple<std::string, std::string, std::string, bool>> expected = {
      {"Wine", "cleaned", wine_, true},
      {"Steam", "in use", steam_, false},
      {"PlayOnLinux", "cleaned", older_, false},
      {"Heroic", "unusable", damaged_, false},
  };
  EXPECT_EQ(states, expected);
  EXPECT_EQ(removed["prefixes"][1]["name"], "Team Fortress 2");
  // A prefix skipped as in use carries a null report. older_ was never seeded, so it is cleaned
  // with zero items.
  EXPECT_EQ(removed["prefixes"][1]["report"], nullptr);
  EXPECT_EQ(removed["prefixes"][2]["report"]["totals"]["items"], 0);
  EXPECT_NE(removed["prefixes"][3]["reason"].get<std::string>().find("system.reg"), std::string::npos)
      << removed["prefixes"][3]["reason"];
  ASSERT_EQ(removed["problems"].size(), 1u);
  // Item by item, what the preview listed is what the clean removed.
  EXPECT_EQ(removed["prefixes"][0]["report"]["groups"], listed["prefixes"][0]["report"]["groups"]);
  // Items are the three seeded traces of wine_ that the chosen options cover, and nothing failed.
  // The byte count is copied from the result itself, so its value is not pinned here.
  EXPECT_EQ(removed["totals"], (json{{"prefixes", 4}, {"cleaned", 2}, {"inUse", 1}, {"unusable", 1}, {"items", 3},
                                     {"bytes", removed["totals"]["bytes"]}, {"failed", 0}}));
  // Preview and clean give the same totals, bytes included.
  EXPECT_EQ(listed["totals"], removed["totals"]);
  std::set<std::string> kinds;
  // Entries are keyed as "kind path"; a registry copy is listed with its bare file name as the
  // path.
  for (const json& group : listed["prefixes"][0]["report"]["groups"]) {
    for (const json& entry : group["entries"]) kinds.insert(entry["kind"].get<std::string>() + " " + entry["path"].get<std::string>());
  }
  EXPECT_TRUE(kinds.count("registry copy system.reg.old")) << listed.dump(1);
}

TEST_F(AllPrefixesCleanTest, APrefixWhoseWineServerRunsIsSkipped) {
  seed(wine_);
  const std::string env = "WINEPREFIX='" + wine_ + "' ";
  // -p30 keeps the server running for 30 seconds with no clients, long enough for the run. Where
  // no wineserver can start, the test is skipped.
  if (std::system((env + "wineserver -p30 >/dev/null 2>&1").c_str()) != 0) GTEST_SKIP() << "wineserver cannot start";
  // No options are given, so the default ones apply. The server is killed (-k) and waited for (-w)
  // right after the run, before any check, so it does not outlive the test.
  const ProgramRun r = run("clean --all-prefixes --json");
  (void)std::system((env + "wineserver -k >/dev/null 2>&1").c_str());
  (void)std::system((env + "wineserver -w >/dev/null 2>&1").c_str());
  EXPECT_EQ(r.status, 1) << r.err;
  const json summary = json::parse(r.out);
  EXPECT_EQ(summary["prefixes"][0]["path"], wine_);
  EXPECT_EQ(summary["prefixes"][0]["state"], "in use");
  // No pfx.lock is held in this test, so steam_, listed second, is cleaned.
  EXPECT_EQ(summary["prefixes"][1]["state"], "cleaned");
  // wine_ is the prefix in use, so none of its traces go.
  EXPECT_EQ(gone(wine_), std::set<std::string>{});
}

}  // namespace
}  // namespace pgv::test
