// A base that is empty, blank, relative or missing never turns a cleaner's suffix into a
// path of its own: nothing at the root of the drive or in the current folder is touched.

#include <unistd.h>

#include <climits>

#include "engine/cleaners/AOL.h"
#include "engine/cleaners/FireFox.h"
#include "engine/cleaners/ICQ.h"
#include "engine/cleaners/MSN.h"
#include "engine/cleaners/Netscape.h"
#include "engine/cleaners/Opera.h"
#include "engine/cleaners/YahooMessenger.h"
#include "engine/services/cRegistry.h"
#include "tests/browsers/CleanerFixture.h"
#include "tests/browsers/PathWatch.h"

namespace pgv::test {
namespace {

using engine::HKEY_CURRENT_USER;
using engine::HKEY_LOCAL_MACHINE;

// What each cleaner would name if its base were empty.
const char* const kCanaries[] = {
    "cache/c.bin",          "cache4/c.bin",           "mail/Trash",          "Chats/c.txt",
    "Bookmark/c.url",       "AteBrowser/c.htm",       "ICQLite/HistoryDB/c", "My Received Files/c.jpg",
    "messenger/YPager.log", "history.dat",            "cookies.txt",         "formhistory.dat",
    "bookmarks.html",       "bookmarks.bak",          "cookies4.dat",        "global.dat",
    "ICQ Lite/111111/c.jpg", "America Online 5.0/AOLTEMP/c.tmp", "America Online 6.0/download/c.exe",
    "Program Files/Yahoo!/Messenger/Profiles/c.dat", "Received/c.zip", "ICQ/Bookmark/c.url"};

// The process works in a folder of its own for the test, holding the same canaries.
class InFolder {
 public:
  // Saves the current folder, then enters the given one. If getcwd fails, previous_ is left empty
  // and the destructor makes no attempt to return.
  explicit InFolder(const std::string& folder) {
    if (!::getcwd(previous_, sizeof previous_)) previous_[0] = '\0';
    if (::chdir(folder.c_str()) != 0) ADD_FAILURE() << "cannot enter " << folder;
  }
  // Returns to the saved folder on scope exit, so later cases and tests run in the process's
  // former folder even after a failed expectation.
  ~InFolder() {
    if (previous_[0] && ::chdir(previous_) != 0) ADD_FAILURE() << "cannot return to " << previous_;
  }

 private:
  // If the current path does not fit in PATH_MAX bytes, getcwd fails and the empty marker is used.
  char previous_[PATH_MAX];
};

// Wraps a set of calls into a callable that constructs a new cleaner each time it runs. Each
// case's cleaner is therefore built after breakBase and reads the broken base.
template <class Cleaner>
std::function<void()> every(std::function<void(Cleaner&)> operations) {
  return [operations] {
    Cleaner cleaner;
    operations(cleaner);
  };
}

// An EngineError ends only this operation, so a case's remaining operations still run. Any other
// exception type propagates and fails the test.
void runSkippingFailures(const std::function<void()>& run) {
  try {
    run();
  } catch (const EngineError&) {
    // A failing search is a failing step: nothing was removed.
  }
}

// Each bundle runs the cleaner steps that join a suffix to one base: AppData, Personal, a
// registry-held folder or the Windows directory.
const auto kBrowsersOnAppData = every<engine::Netscape>([](engine::Netscape& c) {
  c.Delete_History();
  c.Delete_Cache();
  c.Delete_Cookies();
  c.Delete_Mail();
  c.Delete_AutoComplete();
});
const auto kFirefox = every<engine::FireFox>([](engine::FireFox& c) {
  c.Delete_History();
  c.Delete_Cache();
  c.Delete_Bookmarks();
  c.Delete_Cookies();
});
const auto kOpera = every<engine::Opera>([](engine::Opera& c) {
  c.CleanCache();
  c.CleanCookies();
  c.CleanHistory();
});
const auto kAol = every<engine::AOL>([](engine::AOL& c) {
  c.CleanAOLTemp();
  c.CleanAOLDownloads();
});
const auto kMsnReceived = every<engine::MSN>([](engine::MSN& c) { c.CleanMSNRecivedFolder(); });
const auto kIcqReceived = every<engine::ICQ>([](engine::ICQ& c) { c.CleanICQReceivedFiles(); });
const auto kIcqChats = every<engine::ICQ>([](engine::ICQ& c) { c.CleanICQChats(); });
// Each ICQ step is wrapped separately, so a throwing bookmark clean does not skip the browser
// cache or the chats.
const auto kIcqInstalled = every<engine::ICQ>([](engine::ICQ& c) {
  runSkippingFailures([&] { c.CleanICQBookmarks(); });
  runSkippingFailures([&] { c.CleanICQBrowserCache(); });
  runSkippingFailures([&] { c.CleanICQChats(); });
});
const auto kYahooPager = every<engine::YahooMessenger>([](engine::YahooMessenger& c) { c.CleanYahooPager(); });
const auto kYahooProfiles = every<engine::YahooMessenger>([](engine::YahooMessenger& c) { c.CleanYahooProfiles(); });

// Removes the value from both the Shell Folders and the User Shell Folders keys, so neither source
// names the folder.
void deleteShellFolder(const std::string& name) {
  for (const char* key : {"Shell Folders", "User Shell Folders"}) {
    engine::cRegistry reg;
    reg.setClassKey(HKEY_CURRENT_USER);
    reg.setSectionKey(std::string("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\") + key);
    reg.setValueKey(name);
    reg.DeleteValue();
  }
}

// Registers ICQ owner 111111. The owner's key is where the SaveFilePath case sets its value, and
// the Personal cases call this too, so the ICQ received-files step has an owner to work with.
void withIcqOwner() { CleanerMachine::setString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Mirabilis\\ICQ\\NewOwners\\111111", "x", "1"); }

// Each case breaks one base and runs the cleaners that use it, then checks three things. Every
// path handed to the file layer starts with "C:\" and goes on past it. No canary on C: or in the
// current folder is gone. No log line holds kShredText.
TEST(SuffixGuard, NoBaseMeansNothingRemoved) {
  struct Case {
    const char* base;
    std::function<void()> breakBase;
    std::vector<std::function<void()>> operations;
  };
  // appData, personal and setValue return setters, so each change happens inside the loop on that
  // case's fresh machine rather than when the cases are built.
  auto appData = [](const std::string& v) { return [v] { CleanerMachine::setShellFolder("AppData", v); }; };
  auto personal = [](const std::string& v) {
    return [v] {
      CleanerMachine::setShellFolder("Personal", v);
      withIcqOwner();
    };
  };
  auto setValue = [](std::int32_t root, const char* key, const char* name, const char* v) {
    return [=] { CleanerMachine::setString(root, key, name, v); };
  };
  const std::vector<std::function<void()>> onAppData = {kBrowsersOnAppData, kFirefox, kOpera, kIcqChats};
  const std::vector<std::function<void()>> onPersonal = {kMsnReceived, kIcqReceived};
  const Case cases[] = {
      {"AppData missing", [] { deleteShellFolder("AppData"); }, onAppData},
      {"AppData empty", appData(""), onAppData},
      {"AppData blank", appData("   "), onAppData},
      {"AppData relative", appData("Application Data"), onAppData},
      {"AppData on a drive the machine lacks", appData("Q:\\Application Data"), onAppData},
      {"Personal missing", [] { deleteShellFolder("Personal"); withIcqOwner(); }, onPersonal},
      {"Personal empty", personal(""), onPersonal},
      {"Personal relative", personal("My Documents"), onPersonal},
      {"FtReceiveFolder relative",
       setValue(HKEY_CURRENT_USER, "Software\\Microsoft\\MSNMessenger", "FtReceiveFolder", "Received"), {kMsnReceived}},
      {"FtReceiveFolder blank",
       setValue(HKEY_CURRENT_USER, "Software\\Microsoft\\MSNMessenger", "FtReceiveFolder", "  "), {kMsnReceived}},
      {"InstalledDir relative",
       setValue(HKEY_CURRENT_USER, "SOFTWARE\\Mirabilis\\ICQ\\Install\\General", "InstalledDir", "ICQ"),
       {kIcqInstalled}},
      {"InstalledDir blank without an ICQ folder",
       setValue(HKEY_CURRENT_USER, "SOFTWARE\\Mirabilis\\ICQ\\Install\\General", "InstalledDir", " "), {kIcqInstalled}},
      {"SaveFilePath relative",
       setValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Mirabilis\\ICQ\\NewOwners\\111111\\ICQLite", "SaveFilePath",
                "ICQ Lite\\111111"),
       {kIcqReceived}},
      {"mainDir relative", setValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Yahoo\\Essentials", "mainDir", "."),
       {kYahooPager}},
      {"Windows directory relative",
       [] {
         // A bare "WINDOWS" as SystemRoot makes the Windows directory relative.
         CleanerMachine::setString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion", "SystemRoot",
                                   "WINDOWS");
       },
       {kAol, kYahooProfiles, kYahooPager, kIcqInstalled}},
      {"Windows directory relative on Windows 98",
       [] {
         CleanerMachine::setString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion", "SystemRoot",
                                   "WINDOWS");
         // The Windows 98 variant keeps the same relative SystemRoot but runs a different set of
         // cleaners: Opera and MSN received files.
         CleanerMachine::makeWindows98();
       },
       {kOpera, kMsnReceived}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    CleanerMachine m;
    // Each canary is written twice: on the machine's C: and as a host file in a temporary folder
    // that becomes the process's current folder. A path taken relative to either one would reach a
    // canary.
    TempDir current;
    for (const char* canary : kCanaries) {
      m.put(canary);
      writeHostFile(current / canary, "canary");
    }
    // The base is broken before the watch is installed, so the recorded paths are only those the
    // cleaners asked for.
    c.breakBase();
    PathWatchPlatform watched(m.machine.platform());
    {
      InFolder inside(current.path());
      // The operations run inside the temporary folder, so a relative path reaching the host would
      // land on the current-folder canaries.
      for (const auto& operation : c.operations) runSkippingFailures(operation);
    }
    // Windows would have taken anything else relative to the current drive or folder.
    for (const std::string& path : watched.watch.paths) {
      // size > 3 requires at least one character after "C:\". The bare root fails this check, just
      // as "\cache" or "cache" would. The drive letter may be either case.
      EXPECT_TRUE(path.size() > 3 && (path[0] == 'C' || path[0] == 'c') && path[1] == ':' && path[2] == '\\')
          << "the file layer was handed " << path;
    }
    for (const char* canary : kCanaries) {
      // The message names the canary in its machine form, as "C:\" plus the canary's path.
      EXPECT_TRUE(m.existsC(canary)) << "C:\\" << canary;
      EXPECT_TRUE(hostFileExists(current / canary)) << "current folder: " << canary;
    }
    for (const std::string& line : m.logLines()) {
      // A shred that touched a canary would leave a line containing kShredText, even if the canary
      // somehow still existed afterwards.
      EXPECT_EQ(line.find(CleanerMachine::kShredText), std::string::npos) << line;
    }
  }
}

}  // namespace
}  // namespace pgv::test
