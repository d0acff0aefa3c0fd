// The Windows build under Wine: the program driven through its stdio skin host, and what
// it leaves in the prefix compared with what the Linux build leaves in a machine folder
// after the same skin session.
//
// Wine here runs 64-bit Windows programs only, so the tests drive the x86-64 build of the
// Windows deliverables (build-win64); the i686 deliverables are compiled from the same
// sources.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "engine/api/ClassIds.h"
#include "platform/portable/PortableRegistry.h"
#include "tests/support/SkinSession.h"
#include "tests/support/TempDir.h"
#include "tests/support/WineHost.h"

namespace pgv::test {
namespace {

namespace fs = std::filesystem;
using platform::PortableRegistry;

int shell(const std::string& command) { return runShell(command + " >/dev/null").status; }

// Every value below a key of HKCU, by path, as type and raw bytes.
using Dump = std::map<std::string, std::pair<std::uint32_t, std::vector<std::uint8_t>>>;

void dumpKey(platform::Registry& registry, platform::HKEY parent, const std::string& path, Dump& out) {
  platform::HKEY key = 0;
  if (registry.openKey(parent, path, platform::regaccess::QueryValue | platform::regaccess::EnumerateSubKeys, key) !=
      platform::status::Success) {
    return;
  }
  char name[1024];
  for (std::uint32_t i = 0;; ++i) {
    std::uint32_t length = sizeof name;
    std::uint32_t type = 0;
    if (registry.enumValue(key, i, name, &length, &type) != platform::status::Success) break;
    const std::string valueName(name, length);
    std::uint32_t size = 0;
    (void)registry.queryValue(key, valueName, &type, nullptr, &size);
    std::vector<std::uint8_t> data(size);
    (void)registry.queryValue(key, valueName, &type, data.data(), &size);
    out[path + "\\" + valueName] = {type, data};
  }
  std::vector<std::string> subKeys;
  for (std::uint32_t i = 0; registry.enumKey(key, i, name, sizeof name) == platform::status::Success; ++i) {
    subKeys.emplace_back(name);
  }
  registry.closeKey(key);
  for (const std::string& sub : subKeys) dumpKey(registry, parent, path + "\\" + sub, out);
}

Dump programData(const std::string& machine) {
  std::unique_ptr<PortableRegistry> registry;
  std::string error;
  EXPECT_EQ(PortableRegistry::open(machine, registry, error), platform::status::Success) << error;
  Dump dump;
  if (registry) {
    dumpKey(*registry, platform::HKEY_CURRENT_USER, "Software\\vuzaz2", dump);
    dumpKey(*registry, platform::HKEY_CURRENT_USER, "Software\\VB and VBA Program Settings", dump);
  }
  return dump;
}

// True when the key exists in the machine's registry.
bool keyExists(const std::string& machine, platform::HKEY root, const std::string& path) {
  std::unique_ptr<PortableRegistry> registry;
  std::string error;
  if (PortableRegistry::open(machine, registry, error) != platform::status::Success) return false;
  platform::HKEY key = 0;
  if (registry->openKey(root, path, platform::regaccess::QueryValue, key) != platform::status::Success) return false;
  registry->closeKey(key);
  return true;
}

std::string logsOf(const std::string& machine) {
  std::string text;
  const fs::path logs = fs::path(machine) / "drive_c/Program Files/Purgavia/Logs";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(logs, ec)) {
    text += entry.path().filename().string() + ":\n" + readHostFile(entry.path().string());
  }
  return text;
}

class WindowsBuildTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    windowsBuild_ = windowsBuildFolder();
    if (!fs::exists(windowsBuild_ + "/Purgavia.exe")) {
      skip_ = "no Windows build in " + windowsBuild_ + " (make test builds it with the win64 preset)";
      return;
    }
    wine_ = findWineLoader();
    if (wine_.empty()) {
      skip_ = "no Wine loader that runs 64-bit programs here";
      return;
    }
    const std::string build = PGV_BINARY_DIR;
    pristine_ = build + "/wine-program-pristine";
    lock_ = std::make_unique<BuildFolderLock>(build + "/wine-program-pristine.lock");
    skip_ = bootPrefixOnce(wine_, pristine_);
  }
  static void TearDownTestSuite() { lock_.reset(); }
  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
  }

  // A fresh prefix for one test, cloned from the pristine one.
  std::string freshPrefix() {
    const std::string prefix = dir_ / "prefix";
    EXPECT_TRUE(clonePrefix(pristine_, prefix));
    // The program installed where Windows programs live.
    const std::string folder = prefix + "/drive_c/Program Files/Purgavia";
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(windowsBuild_)) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".exe") || name.ends_with(".dll")) fs::copy_file(entry.path(), folder + "/" + name);
    }
    fs::copy(windowsBuild_ + "/skin", folder + "/skin", fs::copy_options::recursive);
    return prefix;
  }

  // A machine folder with the same registry as the pristine prefix and an empty drive C:.
  std::string twinMachine() {
    const std::string machine = dir_ / "machine";
    fs::create_directories(machine + "/drive_c");
    fs::create_directories(machine + "/dosdevices");
    fs::create_symlink("../drive_c", machine + "/dosdevices/c:");
    for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) {
      fs::copy_file(pristine_ + "/" + hive, machine + "/" + hive);
    }
    return machine;
  }

  std::unique_ptr<SkinSession> startWindows(const std::string& prefix) {
    return std::make_unique<SkinSession>(
        std::vector<std::string>{wine_, "C:\\Program Files\\Purgavia\\Purgavia.exe", "--skin", "stdio", "--timers",
                                 "manual", "--clock", kClock},
        std::vector<std::string>{"WINEPREFIX=" + prefix, "WINEDEBUG=-all", "DISPLAY="});
  }
  std::unique_ptr<SkinSession> startLinux(const std::string& machine) {
    return std::make_unique<SkinSession>(PGV_BINARY_DIR, machine, std::vector<std::string>{"--clock", kClock});
  }
  void waitForWine(const std::string& prefix) { shell("WINEPREFIX=" + shellQuoted(prefix) + " wineserver -w"); }

  static constexpr const char* kClock = "2026-12-11T08:30:00";
  static std::string windowsBuild_;
  static std::string wine_;
  static std::string pristine_;
  static std::string skip_;
  static std::unique_ptr<BuildFolderLock> lock_;
  TempDir dir_;
};

std::string WindowsBuildTest::windowsBuild_;
std::string WindowsBuildTest::wine_;
std::string WindowsBuildTest::pristine_;
std::string WindowsBuildTest::skip_;
std::unique_ptr<BuildFolderLock> WindowsBuildTest::lock_;

// One skin session: tick a box, shred a file (saying yes), leave with "yes" and save the
// profile "Home". Returns the program's exit status.
int runSession(SkinSession& session) {
  const Events startup = session.untilIdle(std::chrono::seconds(60));
  EXPECT_GE(indexOf(startup, {{"ev", "load"}, {"win", "mainfrm"}}), 0) << session.errors();
  session.setVariable("mainfrm", "_root.WIN_BF", "1");
  session.command("mainfrm", "IDC_FS_SHREDFILES", "|C:\\docs\\a.txt|");
  const Events box = session.untilIdle(std::chrono::seconds(60));
  EXPECT_EQ(lastEvent(box), Json({{"ev", "idle"}, {"waiting", "msgboxWindow"}}));
  const std::string title = lastSet(box, "msgboxWindow", "_root.title1").value_or("");
  session.command("msgboxWindow", title, "Yes");
  session.untilIdle(std::chrono::seconds(60));
  session.command("mainfrm", "IDC_FS_CLOSE");
  session.untilIdle(std::chrono::seconds(60));
  session.command("msgboxWindow", "Exit Purgavia", "Yes");
  const Events ask = session.untilIdle(std::chrono::seconds(60));
  EXPECT_EQ(lastEvent(ask), Json({{"ev", "idle"}, {"waiting", "ask"}}));
  session.answer("Home");
  Events end;
  return session.untilExit(end, std::chrono::seconds(60));
}

TEST_F(WindowsBuildTest, TheWindowsProgramLeavesWhatTheLinuxProgramLeaves) {
  const std::string prefix = freshPrefix();
  const std::string machine = twinMachine();
  for (const std::string& root : {prefix, machine}) writeHostFile(root + "/drive_c/docs/a.txt", "secret data");

  auto windows = startWindows(prefix);
  EXPECT_EQ(runSession(*windows), 0) << windows->errors();
  waitForWine(prefix);
  auto linux = startLinux(machine);
  EXPECT_EQ(runSession(*linux), 0) << linux->errors();

  EXPECT_FALSE(hostFileExists(prefix + "/drive_c/docs/a.txt"));
  EXPECT_FALSE(hostFileExists(machine + "/drive_c/docs/a.txt"));
  const Dump windowsData = programData(prefix);
  const Dump linuxData = programData(machine);
  EXPECT_TRUE(windowsData.count("Software\\vuzaz2\\Settings\\Home\\CheckBoxes\\_root.WIN_BF"));
  EXPECT_EQ(windowsData, linuxData);
  const std::string windowsLogs = logsOf(prefix);
  EXPECT_NE(windowsLogs.find("C:\\docs\\a.txt"), std::string::npos);
  EXPECT_EQ(windowsLogs, logsOf(machine));

  // The engine library registered itself for the user, where no administrator rights are needed.
  const std::string inproc = std::string("CLSID\\") + classid::INI.clsid + "\\InprocServer32";
  EXPECT_TRUE(keyExists(prefix, platform::HKEY_CURRENT_USER, "Software\\Classes\\" + inproc));
  EXPECT_TRUE(keyExists(machine, platform::HKEY_CLASSES_ROOT, inproc));
}

// Under Wine a link to a file is no reparse point, and deleting the link, removing a link to
// a folder or setting a link's attributes reach what it points at. A folder shred by the
// Windows program removes the folder's own files and leaves every target outside whole.
TEST_F(WindowsBuildTest, TheWindowsProgramNeverReachesWhatALinkInAShreddedFolderPointsAt) {
  const std::string prefix = freshPrefix();
  const fs::path outside = dir_ / "outside";
  writeHostFile(outside / "precious.txt", "precious");
  writeHostFile(outside / "readonly.txt", "kept read-only");
  fs::permissions(outside / "readonly.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_directories(outside / "empty");
  const fs::path docs = fs::path(prefix) / "drive_c" / "docs";
  writeHostFile(docs / "plain.txt", "secret data");
  fs::create_symlink(outside / "precious.txt", docs / "link.txt");
  fs::create_symlink(outside / "readonly.txt", docs / "readonly link.txt");
  fs::create_symlink(outside / "empty", docs / "folder link");

  auto session = startWindows(prefix);
  session->untilIdle(std::chrono::seconds(60));
  session->command("mainfrm", "IDC_FS_SHREDFOLDERS", "|C:\\docs|");
  const Events box = session->untilIdle(std::chrono::seconds(60));
  const std::string title = lastSet(box, "msgboxWindow", "_root.title1").value_or("");
  ASSERT_FALSE(title.empty()) << session->errors();
  session->command("msgboxWindow", title, "Yes");
  session->untilIdle(std::chrono::seconds(120));
  session->closeInput();
  Events end;
  session->untilExit(end, std::chrono::seconds(60));
  waitForWine(prefix);

  EXPECT_FALSE(hostFileExists((docs / "plain.txt").string()));
  EXPECT_EQ(readHostFile(outside / "precious.txt"), "precious");
  EXPECT_EQ(readHostFile(outside / "readonly.txt"), "kept read-only");
  EXPECT_EQ(fs::status(outside / "readonly.txt").permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_TRUE(fs::is_directory(outside / "empty"));
}

// Wine's own wininet on the URL cache containers of a prefix, through a small MinGW
// probe (tests/wine/probes/urlcache_probe.c) built into the prefix's drive C:.
std::string probe(const std::string& prefix, const std::string& mode) {
  const std::string exe = prefix + "/drive_c/urlcache_probe.exe";
  if (!fs::exists(exe)) {
    const std::string build = "x86_64-w64-mingw32-gcc -O1 -o " + shellQuoted(exe) + " " +
                              shellQuoted(std::string(PGV_SOURCE_DIR) + "/tests/wine/probes/urlcache_probe.c") +
                              " -lwininet";
    if (shell(build) != 0) return "no probe";
  }
  std::string out;
  const std::string command = "WINEPREFIX=" + shellQuoted(prefix) + " WINEDEBUG=-all DISPLAY= wine 'C:\\urlcache_probe.exe' " +
                              mode + " 2>/dev/null; WINEPREFIX=" + shellQuoted(prefix) + " wineserver -w";
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  std::erase(out, '\r');  // the probe's standard output is in text mode
  return out;
}

// Runs the Internet Explorer page's clean of the URL cache and the history (positions 3
// and 4) and leaves.
void cleanCacheAndHistory(SkinSession& session) {
  session.untilIdle(std::chrono::seconds(60));
  session.command("mainfrm", "IDC_FS_IE", "0,0,0,1,1,0");
  session.untilIdle(std::chrono::seconds(120));
  session.closeInput();
  Events end;
  session.untilExit(end, std::chrono::seconds(60));
}

// After a clean, Wine finds none of the cache and history entries, the cookie stays,
// and Wine still opens the containers and adds new entries.
void expectCleanedButUsable(const std::string& prefix) {
  const std::string after = probe(prefix, "list");
  EXPECT_NE(after.find("\nok"), std::string::npos) << after;
  EXPECT_EQ(after.find("content "), std::string::npos) << after;
  EXPECT_EQ(after.find("history "), std::string::npos) << after;
  EXPECT_NE(after.find("cookie Cookie:"), std::string::npos) << after;
  EXPECT_NE(after.find("files 1\n"), std::string::npos) << "only the cookie's file is left\n" << after;
  EXPECT_EQ(probe(prefix, "add"), "ok\n");
  const std::string added = probe(prefix, "list");
  EXPECT_NE(added.find("content http://after.example/new.html"), std::string::npos) << added;
  EXPECT_NE(added.find("history Visited: "), std::string::npos) << added;
}

TEST_F(WindowsBuildTest, TheLinuxProgramCleansWhatWineCachedAndWineGoesOnUsingTheContainers) {
  const std::string prefix = freshPrefix();
  const std::string seeded = probe(prefix, "seed");
  if (seeded == "no probe") GTEST_SKIP() << "no MinGW compiler for the probe";
  ASSERT_EQ(seeded, "ok\n");
  ASSERT_NE(probe(prefix, "list").find("content http://two.example/page.html"), std::string::npos);
  auto linux = startLinux(prefix);
  cleanCacheAndHistory(*linux);
  expectCleanedButUsable(prefix);
}

TEST_F(WindowsBuildTest, TheWindowsProgramCleansTheSameWithWinesWininet) {
  const std::string prefix = freshPrefix();
  const std::string seeded = probe(prefix, "seed");
  if (seeded == "no probe") GTEST_SKIP() << "no MinGW compiler for the probe";
  ASSERT_EQ(seeded, "ok\n");
  auto windows = startWindows(prefix);
  cleanCacheAndHistory(*windows);
  waitForWine(prefix);
  expectCleanedButUsable(prefix);
}

TEST_F(WindowsBuildTest, TheWindowsProgramEndsWhenItsSkinGoes) {
  const std::string prefix = freshPrefix();
  auto session = startWindows(prefix);
  session->untilIdle(std::chrono::seconds(60));
  session->sendLine("this is not JSON");
  session->command("mainfrm", "IDC_FS_LANGUAGE", "Deutsch");
  // The bad line may be read on its own and answered with an idle of its own first.
  Events german = session->untilIdle(std::chrono::seconds(60));
  if (!lastSet(german, "mainfrm", "_root.strCurrentLanguage")) {
    const Events more = session->untilIdle(std::chrono::seconds(60));
    german.insert(german.end(), more.begin(), more.end());
  }
  EXPECT_EQ(lastSet(german, "mainfrm", "_root.strCurrentLanguage"), "Deutsch");
  session->closeInput();
  Events end;
  EXPECT_EQ(session->untilExit(end, std::chrono::seconds(60)), 0);
  EXPECT_NE(session->errors().find("JSON"), std::string::npos) << session->errors();
}

// The registry scan's file test in both builds: the same open/save history, the same
// files, the same findings (Windows' file search under Wine and the machine folder's).
TEST_F(WindowsBuildTest, TheWindowsProgramFindsTheDanglingEntriesTheLinuxProgramFinds) {
  const std::string prefix = freshPrefix();
  const std::string machine = twinMachine();
  fs::create_symlink("/", machine + "/dosdevices/z:");
  const std::string history = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSaveMRU\\*";
  const std::pair<const char*, const char*> entries[] = {
      {"a", "C:\\docs\\kept.txt"},          {"b", "C:\\docs\\gone.txt"},   {"c", "c:\\DOCS\\KEPT.TXT"},
      {"d", "\"C:\\docs\\kept.txt\""},      {"e", "C:\\docs\\k*.t?t"},      {"f", "C:\\docs\\*.none"},
      {"g", "C:\\docs\\.hidden.txt"},       {"h", "C:\\docs"},              {"i", "C:\\do*\\kept.txt"},
      {"j", "Z:\\bin\\sh"},                 {"k", "C:\\gone\\x.txt"},
  };
  for (const std::string& root : {prefix, machine}) {
    writeHostFile(root + "/drive_c/docs/kept.txt", "x");
    writeHostFile(root + "/drive_c/docs/.hidden.txt", "x");
    std::unique_ptr<PortableRegistry> registry;
    std::string error;
    ASSERT_EQ(PortableRegistry::open(root, registry, error), platform::status::Success) << error;
    platform::HKEY key = 0;
    ASSERT_EQ(registry->createKey(platform::HKEY_CURRENT_USER, history, platform::regaccess::AllAccess, key, nullptr),
              platform::status::Success);
    for (const auto& [name, path] : entries) {
      const std::string data = std::string(path) + '\0';
      ASSERT_EQ(registry->setValue(key, name, platform::regtype::Sz, reinterpret_cast<const std::uint8_t*>(data.data()),
                                   static_cast<std::uint32_t>(data.size())),
                platform::status::Success);
    }
    registry->closeKey(key);
    ASSERT_EQ(registry->flush(), platform::status::Success);
  }
  auto scan = [](SkinSession& session) {
    session.untilIdle(std::chrono::seconds(60));
    session.command("mainfrm", "IDC_FS_SCAN_REG");
    const std::string all =
        lastSet(session.untilIdle(std::chrono::seconds(60)), "mainfrm", "_root.NamesOfRegItems").value_or("");
    // Only the history: the twin machine's drive C: lacks the programs Wine installed.
    std::string found;
    for (std::size_t at = 0; at <= all.size();) {
      const auto end = std::min(all.find('|', at), all.size());
      const std::string item = all.substr(at, end - at);
      if (item.starts_with("HKEY_CURRENT_USER")) found += (found.empty() ? "" : "|") + item;
      at = end + 1;
    }
    session.closeInput();
    Events end;
    session.untilExit(end, std::chrono::seconds(60));
    return found;
  };
  auto windows = startWindows(prefix);
  const std::string windowsFound = scan(*windows);
  waitForWine(prefix);
  auto linux = startLinux(machine);
  const std::string linuxFound = scan(*linux);

  std::string expected;
  for (const char* name : {"b", "f", "g", "h", "i", "j", "k"}) {
    for (const auto& [entry, path] : entries) {
      if (std::string(entry) == name) {
        expected += std::string(expected.empty() ? "" : "|") + "HKEY_CURRENT_USER\\" + history + "\\+Value`= " + entry +
                    ";;Value`=" + path;
      }
    }
  }
  EXPECT_EQ(windowsFound, expected);
  EXPECT_EQ(linuxFound, expected);
}

// The memory tools of the Windows build read Windows' own figures (GlobalMemoryStatusEx
// under Wine): the display shows a load in percent, and freeing memory holds a block and
// reports the figures around it.
TEST_F(WindowsBuildTest, TheWindowsProgramShowsTheMemoryLoadAndFreesMemory) {
  const std::string prefix = freshPrefix();
  auto session = startWindows(prefix);
  session->untilIdle(std::chrono::seconds(60));
  session->send(Json{{"tick", "Timer1"}});
  const auto load = lastSet(session->untilIdle(std::chrono::seconds(60)), "mainfrm", "_root.RamValue");
  ASSERT_TRUE(load && !load->empty() && load->find_first_not_of("0123456789") == std::string::npos)
      << load.value_or("(not set)");
  EXPECT_LE(std::stoi(*load), 100);

  session->command("mainfrm", "IDC_FS_SCROLL", "1");
  const Events freed = session->untilIdle(std::chrono::seconds(60));
  EXPECT_EQ(lastSet(freed, "mainfrm", "_root.RamFreeing"), "0");
  EXPECT_NE(lastSet(freed, "mainfrm", "_root.RamFreed"), std::nullopt);
  EXPECT_NE(lastSet(freed, "mainfrm", "_root.RamFreeAfter"), std::nullopt);
  session->closeInput();
  Events end;
  EXPECT_EQ(session->untilExit(end, std::chrono::seconds(60)), 0);
  waitForWine(prefix);
}

}  // namespace
}  // namespace pgv::test
