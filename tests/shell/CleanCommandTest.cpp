// purgavia clean and purgavia profiles as scripts use them: exit statuses, the JSON
// document, refusals; and the preview of every option of the demo machine against what
// the real clean then removes, compared on the machine folder (the old registry copies
// beside its registry files included) and its registry.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "commands/CleaningOptions.h"
#include "platform/Codepage.h"
#include "platform/InstanceLock.h"
#include "platform/Platform.h"
#include "tests/support/FakeWineServer.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace pgv::test {
namespace {

namespace fs = std::filesystem;
namespace pf = platform;
using nlohmann::json;


// environment is passed to runProgram as it is; here it is either empty or a TMPDIR assignment.
ProgramRun run(const std::string& args, const std::string& environment = "") { return runProgram(args, environment); }

// Each byte goes through unsigned char before tolower, since a negative char is outside tolower's
// range.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Every file and folder of the machine's drive C: with its size and content digest,
// relative and in lower case (Windows names).
std::map<std::string, std::string> snapshot(const std::string& machine) {
  std::map<std::string, std::string> tree;
  const fs::path root = fs::path(machine) / "drive_c";
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string relative = lower(fs::relative(it->path(), root).string());
    // Links are tested first, since is_directory follows a link to a folder.
    if (it->is_symlink()) {
      tree[relative] = "link";
    } else if (it->is_directory()) {
      tree[relative] = "folder";
    } else {
      tree[relative] = std::to_string(std::hash<std::string>{}(readHostFile(it->path().string())));
    }
  }
  // Both registry files are kept as whole text, so any change to them counts as a change of the
  // machine.
  for (const char* hive : {"system.reg", "user.reg"}) tree[hive] = readHostFile((fs::path(machine) / hive).string());
  // The old copies of the registry files beside them, by their names.
  for (const auto& entry : fs::directory_iterator(machine)) {
    const std::string name = entry.path().filename().string();
    // The length test keeps a name of just ".old" out. "system.reg.old" is stored under that name,
    // the form a listed registry copy is lowered to.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".old") == 0) tree[lower(name)] = readHostFile(entry.path());
  }
  return tree;
}

// "C:\Documents and Settings\x" -> "documents and settings/x".
std::string hostRelative(const std::string& windowsPath) {
  std::string path = lower(windowsPath.substr(3));
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Every key ("HKEY_CURRENT_USER\A\B") and value ("...\B\name") of the two roots, upper case.
void dumpKey(pf::Registry& registry, pf::HKEY key, const std::string& path, std::set<std::string>& out) {
  out.insert(path);
  char name[1024];
  for (std::uint32_t i = 0;; ++i) {
    std::uint32_t size = sizeof name;
    if (registry.enumValue(key, i, name, &size, nullptr) != pf::status::Success) break;
    out.insert(path + "\\" + std::string(name, size));
  }
  std::vector<std::string> children;
  for (std::uint32_t i = 0; registry.enumKey(key, i, name, sizeof name) == pf::status::Success; ++i) children.push_back(name);
  for (const std::string& child : children) {
    pf::HKEY sub = 0;
    if (registry.openKey(key, child, pf::regaccess::QueryValue | pf::regaccess::EnumerateSubKeys, sub) ==
        pf::status::Success) {
      dumpKey(registry, sub, path + "\\" + child, out);
      registry.closeKey(sub);
    }
  }
}

// EXPECT is used instead of ASSERT, which can only return from a function returning void; on
// failure the empty set comes back. Names go from ANSI to UTF-8 and are then upper-cased byte by
// byte, the form listed registry paths are compared in.
std::set<std::string> dumpRegistry(const std::string& machine) {
  std::string error;
  auto platform = pf::openPlatform({machine}, error);
  EXPECT_TRUE(platform) << error;
  std::set<std::string> all;
  if (!platform) return all;
  dumpKey(platform->registry(), pf::HKEY_CURRENT_USER, "HKEY_CURRENT_USER", all);
  dumpKey(platform->registry(), pf::HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", all);
  std::set<std::string> upper;
  for (const std::string& item : all) upper.insert(pf::ansiToUtf8(item));
  std::set<std::string> result;
  for (std::string item : upper) {
    std::transform(item.begin(), item.end(), item.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    result.insert(item);
  }
  return result;
}

// Byte-by-byte upper case, the same as dumpRegistry uses, so listed registry paths compare with
// dumped ones.
std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

class CleanCommandTest : public ::testing::Test {
 protected:
  // Every test starts from a fresh demo machine; a failed init-machine throws.
  CleanCommandTest() : machine_(dir_ / "machine") {
    const ProgramRun made = run("init-machine '" + machine_ + "' --demo");
    if (made.status != 0) throw std::runtime_error("init-machine failed: " + made.err);
  }

  // A profile whose stored check boxes tick every cleaning option, or the given ones.
  void storeProfile(const std::string& name, const std::vector<std::string>& ticked = {}) {
    std::string error;
    auto platform = pf::openPlatform({machine_}, error);
    ASSERT_TRUE(platform) << error;
    pf::HKEY key = 0;
    ASSERT_EQ(platform->registry().createKey(pf::HKEY_CURRENT_USER, "Software\\vuzaz2\\Settings\\" + name + "\\CheckBoxes",
                                             pf::regaccess::AllAccess, key, nullptr),
              pf::status::Success);
    for (const shell::CleaningOptions& options : shell::cleaningOptions()) {
      for (const char* box : options.checkBoxes) {
        const bool on = ticked.empty() || std::find(ticked.begin(), ticked.end(), box) != ticked.end();
        const char* value = on ? "1" : "0";
        ASSERT_EQ(platform->registry().setValue(key, box, pf::regtype::Sz, reinterpret_cast<const std::uint8_t*>(value), 2),
                  pf::status::Success);
      }
    }
    platform->registry().closeKey(key);
    ASSERT_EQ(platform->registry().flush(), pf::status::Success);
  }

  std::string machineArg() const { return "--machine '" + machine_ + "'"; }

  TempDir dir_;
  std::string machine_;
};

TEST_F(CleanCommandTest, ThePreviewOfEveryOptionIsExactlyWhatTheCleanRemoves) {
  storeProfile("Everything");
  // The first start on a machine installs the program folder; that is all it may add.
  ASSERT_EQ(run("clean --profile Everything --preview " + machineArg()).status, 0);
  // The first preview above installs the program folder on the machine. The snapshots are taken
  // after it, so that addition is not counted.
  const auto filesBefore = snapshot(machine_);
  const auto registryBefore = dumpRegistry(machine_);

  // The profile name is given in lower case though stored as "Everything", so the lookup must
  // ignore case.
  const ProgramRun preview = run("clean --profile everything --preview --json " + machineArg());
  ASSERT_EQ(preview.status, 0) << preview.err;
  EXPECT_EQ(snapshot(machine_), filesBefore) << "the preview changed the machine";
  const json listed = json::parse(preview.out);
  EXPECT_TRUE(listed["preview"].get<bool>());

  const ProgramRun clean = run("clean --profile Everything --json " + machineArg());
  ASSERT_EQ(clean.status, 0) << clean.err << clean.out;
  const json removed = json::parse(clean.out);
  EXPECT_FALSE(removed["preview"].get<bool>());
  // The clean's own record agrees with the preview item by item.
  EXPECT_EQ(removed["groups"], listed["groups"]);
  EXPECT_EQ(removed["totals"], listed["totals"]);
  EXPECT_GT(listed["totals"]["items"].get<int>(), 30);

  // And the machine agrees: what disappeared from the disk and the registry is what the
  // preview listed (the recycle bins file by file, the cache and the history as their
  // containers).
  std::set<std::string> listedFiles, listedRegistry;
  std::set<std::string> kinds;
  std::vector<std::string> recycled;
  for (const json& group : listed["groups"]) {
    for (const json& entry : group["entries"]) {
      const std::string kind = entry["kind"];
      kinds.insert(kind);
      // In the preview every entry is reported as removed and counted as one item.
      EXPECT_TRUE(entry["removed"].get<bool>()) << entry.dump();
      EXPECT_EQ(entry["items"], 1) << entry.dump();
      if (kind == "recycle bins") {
        EXPECT_EQ(group["option"], "_root.WIN_RB");
        recycled.push_back(entry["path"]);
      }
      // Files, folders and bin entries are listed as C: paths and mapped to snapshot keys.
      // Registry copies are listed by bare file name and only lower-cased.
      if (kind == "file" || kind == "folder" || kind == "recycle bins") listedFiles.insert(hostRelative(entry["path"]));
      if (kind == "registry key" || kind == "registry value") listedRegistry.insert(upper(entry["path"]));
      if (kind == "registry copy") listedFiles.insert(lower(entry["path"]));
    }
  }
  // Each kind must appear at least once, so the comparison covers it.
  for (const char* kind : {"file", "folder", "registry key", "registry value", "cache entry", "history entry",
                           "recycle bins", "clipboard"}) {
    EXPECT_TRUE(kinds.count(kind)) << "the demo machine has " << kind << " items";
  }
  const auto filesAfter = snapshot(machine_);
  std::set<std::string> goneFiles;
  for (const auto& [path, digest] : filesBefore) {
    if (!filesAfter.count(path)) goneFiles.insert(path);
  }
  // The demo bin's files, its index among them; a folder deleted into the bin goes with
  // its files.
  std::sort(recycled.begin(), recycled.end());
  EXPECT_EQ(recycled, (std::vector<std::string>{"C:\\RECYCLER\\S-1-5-21-0-0-0-1000\\Dc1.doc",
                                                "C:\\RECYCLER\\S-1-5-21-0-0-0-1000\\Dc2\\photo.jpg",
                                                "C:\\RECYCLER\\S-1-5-21-0-0-0-1000\\INFO2"}));
  // Removed paths that need not be listed one by one: folders under recycler/, which go with their
  // files, and anything below content.ie5/ or history.ie5/, which are listed as cache and history
  // entries.
  const auto containerItem = [&](const std::string& path) {
    return (path.find("recycler/") == 0 && filesBefore.at(path) == "folder") ||
           path.find("content.ie5/") != std::string::npos || path.find("history.ie5/") != std::string::npos;
  };
  // The check runs both ways: each listed path must be gone, and each gone path must be listed
  // unless it is such a container item.
  for (const std::string& path : listedFiles) EXPECT_TRUE(goneFiles.count(path)) << "listed but still there: " << path;
  for (const std::string& path : goneFiles) {
    if (!containerItem(path)) {
      EXPECT_TRUE(listedFiles.count(path)) << "removed without being listed: " << path;
    }
  }
  const auto registryAfter = dumpRegistry(machine_);
  std::set<std::string> goneRegistry;
  for (const std::string& item : registryBefore) {
    if (!registryAfter.count(item)) goneRegistry.insert(item);
  }
  // Registry items must match exactly, with no container exception.
  EXPECT_EQ(goneRegistry, listedRegistry);
}

TEST_F(CleanCommandTest, ExitStatusesAndRefusalsAsATable) {
  // Nightly ticks just _root.WIN_TF and _root.IE_CO.
  storeProfile("Nightly", {"_root.WIN_TF", "_root.IE_CO"});
  test::TempDir temporary;
  struct Case {
    std::string name;
    std::string args;
    std::function<void()> before;
    int status;
    // Patterns are searched, not matched whole; the "^" and "\n$" in some rows pin the start and
    // the end of stderr.
    std::string err;  // a regular expression stderr must match ("" = empty)
  } cases[] = {
      {"no profile", "clean " + machineArg(), {}, 2, "^purgavia: clean needs --profile NAME or --all-prefixes \\(purgavia --help"},
      {"unknown argument", "clean --profile Nightly --fast " + machineArg(), {}, 2,
       "^purgavia: unknown argument \"--fast\" of clean \\(purgavia --help lists the arguments\\)\n$"},
      {"unknown profile", "clean --profile Nobody " + machineArg(), {}, 2,
       "^purgavia: unknown profile \"Nobody\" \\(purgavia profiles lists the profiles; purgavia --help"},
      {"no machine", "clean --profile Nightly --machine '" + (dir_ / "absent") + "'", {}, 2,
       "^purgavia: no machine folder .*absent.*purgavia --help"},
      {"profiles", "profiles " + machineArg(), {}, 0, "^$"},
      {"preview", "clean --profile Nightly --preview " + machineArg(), {}, 0, "^$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun r = run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_TRUE(std::regex_search(r.err, std::regex(c.err))) << r.err;
    // A refusal must be a single line of stderr, not the usage text.
    if (c.status == 2) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line, not the usage";
    }
  }
  // Only Nightly is stored on this machine, so profiles prints just that name.
  EXPECT_EQ(run("profiles " + machineArg()).out, "Nightly\n");

  // A machine that a running Purgavia holds is refused, and so is one Wine runs on.
  {
    // This test process takes the lock; the program, run as a separate process, must see it and
    // refuse with status 2.
    const auto held = pf::acquireInstanceLock(machine_);
    ASSERT_TRUE(held);
    const ProgramRun r = run("clean --profile Nightly " + machineArg());
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(std::regex_search(r.err, std::regex("another Purgavia has the machine .* open"))) << r.err;
  }
  {
    // Builds "server-<device>-<inode>" of the machine folder in hex; device 0x803 and inode 0x1a2b
    // would give "server-803-1a2b". The machine's wineserver file names temporary and TMPDIR is
    // set to temporary's parent. The fake server holds temporary/server-.../lock, where the run is
    // expected to find it.
    struct stat st {};
    ASSERT_EQ(::stat(machine_.c_str(), &st), 0);
    char server[64];
    std::snprintf(server, sizeof server, "server-%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    const std::string name = temporary.path().substr(temporary.path().rfind('/') + 1);
    const std::string folder = temporary.path().substr(0, temporary.path().rfind('/'));
    writeHostFile(machine_ + "/wineserver", name + "\n");
    ::mkdir((temporary / server).c_str(), 0700);
    FakeWineServer wine(temporary / server + "/lock");
    const ProgramRun r = run("clean --profile Nightly " + machineArg(), "TMPDIR='" + folder + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(std::regex_search(r.err, std::regex("Wine server is running.*purgavia --help"))) << r.err;
    ::unlink((machine_ + "/wineserver").c_str());
  }

  // A file that cannot be removed: status 1, and the file is named with its reason.
  std::string stuck;
  // The first regular file below a local settings/temp folder, matched without regard to case, is
  // the one made immutable.
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(machine_) / "drive_c")) {
    if (entry.is_regular_file() && lower(entry.path().string()).find("/local settings/temp/") != std::string::npos) {
      stuck = entry.path().string();
      break;
    }
  }
  ASSERT_FALSE(stuck.empty());
  // chattr +i needs the privilege and file system support; without them the test is skipped
  // instead of failed.
  if (std::system(("chattr +i '" + stuck + "' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "this file system cannot make a file immutable";
  }
  // chattr -i follows straight after the run, before any check, so the file is immutable only for
  // the run.
  const ProgramRun r = run("clean --profile Nightly --json " + machineArg());
  (void)std::system(("chattr -i '" + stuck + "'").c_str());
  // A removal failed, so the run exits 1, not 0.
  EXPECT_EQ(r.status, 1) << r.err;
  const json summary = json::parse(r.out);
  EXPECT_GE(summary["totals"]["failed"].get<int>(), 1);
  bool named = false;
  for (const json& group : summary["groups"]) {
    for (const json& entry : group["entries"]) {
      // Each failed file entry must carry the reason "access denied" and name the stuck file.
      if (!entry["removed"].get<bool>() && entry["kind"] == "file") {
        named = true;
        EXPECT_EQ(entry["reason"], "access denied");
        EXPECT_NE(lower(entry["path"]).find(lower(fs::path(stuck).filename().string())), std::string::npos);
      }
    }
  }
  EXPECT_TRUE(named) << r.out;
  // The immutable file must still be there after the clean.
  EXPECT_TRUE(fs::exists(stuck));
}

}  // namespace
}  // namespace pgv::test
