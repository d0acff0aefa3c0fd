// The four scans of the registry cleaner: which entries are findings, the text of each
// finding, the order of the scan list and the file test's Windows rules.

#include <algorithm>

#include "tests/regcleaner/RegCleanerFixture.h"

namespace pgv::test {
namespace {

using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;

// Hive prefixes that lead every reported item; each ends in a backslash, so a scan's key constant
// is appended directly.
const std::string kHklm = "HKEY_LOCAL_MACHINE\\";
const std::string kHkcu = "HKEY_CURRENT_USER\\";

// Each test starts with two program files and one system DLL, so a path is a finding only when it
// names none of them.
class ScanTest : public RegCleanerTest {
 protected:
  void SetUp() override {
    putFile("Program Files/App/app.exe");
    putFile("Program Files/App/.secret.exe");  // hidden, as Wine shows dot files
    putFile("WINDOWS/system32/kept.dll");
  }
  // Reads the last completed list, whose items each start with "|". Appending one "|" lets the
  // last item match like the others: "|A|B" becomes "|A|B|", which holds "|B|". With no completed
  // event the list is empty and nothing is listed.
  bool listed(const std::string& item) const {
    const std::string list = events_.completed.empty() ? std::string() : events_.completed.back();
    return (list + "|").find("|" + item + "|") != std::string::npos;
  }
  // True only when a found event carried exactly this text; the list and the found events are
  // checked separately.
  bool raised(const std::string& live) const {
    return std::find(events_.found.begin(), events_.found.end(), live) != events_.found.end();
  }
};

TEST_F(ScanTest, AppPathsReportKeysWhoseProgramIsNoOrdinaryFile) {
  // Only the default value is tested. An empty one is no finding, and neither is a
  // case-insensitive match or a wildcard that matches a file. A hidden file, a folder, a trailing
  // backslash, a wildcard in a folder part, the Z: drive and a relative name are all findings.
  struct Case {
    const char* subKey;
    std::string defaultValue;
    bool found;
  } cases[] = {
      {"empty.exe", "", false},
      {"gone.exe", "\"C:\\Program Files\\Gone\\gone.exe\"", true},
      {"app.exe", "\"C:\\Program Files\\App\\app.exe\"", false},
      {"case.exe", "c:\\PROGRAM FILES\\app\\APP.EXE", false},
      {"wild.exe", "C:\\Program Files\\App\\a*.e?e", false},
      {"wildnone.exe", "C:\\Program Files\\App\\*.zzz", true},
      {"hidden.exe", "C:\\Program Files\\App\\.secret.exe", true},
      {"folder.exe", "C:\\Program Files\\App", true},
      {"trailing.exe", "C:\\Program Files\\App\\", true},
      {"folderwild.exe", "C:\\Program*\\App\\app.exe", true},
      {"hostroot.exe", "Z:\\bin\\sh", true},  // the drive that maps to the host's root
      {"relative.exe", "app.exe", true},
  };
  for (const Case& c : cases) setString(HKEY_LOCAL_MACHINE, std::string(kAppPathsKey) + "\\" + c.subKey, "", c.defaultValue);
  cleaner()->ScanRegistry();
  // One scan gives exactly one completed event, whatever it found.
  ASSERT_EQ(events_.completed.size(), 1u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subKey);
    // Key findings carry the full key path, hive included, with no value part.
    const std::string item = kHklm + kAppPathsKey + "\\" + c.subKey;
    EXPECT_EQ(listed(item), c.found);
    EXPECT_EQ(raised(item), c.found);
  }
}

TEST_F(ScanTest, UninstallEntriesAreTestedWithoutTheirSwitches) {
  struct Case {
    const char* subKey;
    // nullopt leaves the key with a DisplayName but no UninstallString.
    std::optional<std::string> uninstallString;
    bool found;
  } cases[] = {
      {"NoString", std::nullopt, true},
      {"{5A1B0000-NoString}", std::nullopt, false},
      {"InstallShield Uninstall Information", std::nullopt, false},
      {"QuotedWithSwitch", "\"C:\\Program Files\\App\\app.exe\" /S", false},
      {"SwitchWithoutBlank", "C:\\Program Files\\App\\app.exe/uninstall", false},
      {"ArgumentWithoutSlash", "C:\\Program Files\\App\\app.exe C:\\Program Files\\App\\install.log", true},
      {"GoneWithSwitch", "\"C:\\Program Files\\Gone\\unins000.exe\" /x", true},
      {"{5A1B0001-Gone}", "C:\\Program Files\\Gone\\unins000.exe", false},
      {"Present", "C:\\Program Files\\App\\app.exe", false},
  };
  // A missing string is a finding unless the name is in braces or is the InstallShield key; a
  // braced name is skipped even when its program is gone. A switch after a quote or a blank, or a
  // "/" right after the file, is cut off before the test. A plain argument without a slash stays
  // in the path, so that path is missing.
  for (const Case& c : cases) {
    const std::string key = std::string(kUninstallKey) + "\\" + c.subKey;
    setString(HKEY_LOCAL_MACHINE, key, "DisplayName", c.subKey);
    if (c.uninstallString) setString(HKEY_LOCAL_MACHINE, key, "UninstallString", *c.uninstallString);
  }
  cleaner()->ScanRegistry();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subKey);
    const std::string item = kHklm + kUninstallKey + "\\" + c.subKey;
    EXPECT_EQ(listed(item), c.found);
    EXPECT_EQ(raised(item), c.found);
  }
}

// In the found event the key is followed directly by "+Value`= name;;Value`=data", while the
// completed list puts a backslash between key and "+".
TEST_F(ScanTest, ValueFindingsCarryNameAndDataAsText) {
  // SharedDlls: the value's name is the file; a number shows as its digits.
  setRaw(HKEY_LOCAL_MACHINE, kSharedDllsKey, "C:\\WINDOWS\\system32\\gone.dll", platform::regtype::Dword, dword(3));
  // kept.dll exists, so it is no finding.
  setRaw(HKEY_LOCAL_MACHINE, kSharedDllsKey, "C:\\WINDOWS\\system32\\kept.dll", platform::regtype::Dword, dword(1));
  // Open/save history: the data is the file; MRUList is never a finding.
  setString(HKEY_CURRENT_USER, kOpenSaveMruKey, "MRUList", "cba");
  setString(HKEY_CURRENT_USER, kOpenSaveMruKey, "a", "C:\\My Documents\\gone.txt");
  // Quotes around an existing program are stripped before the test, so "b" is no finding; "c"
  // names a folder and is one.
  setString(HKEY_CURRENT_USER, kOpenSaveMruKey, "b", "\"C:\\Program Files\\App\\app.exe\"");
  setString(HKEY_CURRENT_USER, kOpenSaveMruKey, "c", "C:\\My Documents\\");
  cleaner()->ScanRegistry();

  const std::string dlls = kHklm + kSharedDllsKey;
  const std::string mru = kHkcu + kOpenSaveMruKey;
  // Findings come in scan order, SharedDlls before the history; within the history "a" comes
  // before "c", not in MRUList's order.
  EXPECT_EQ(events_.found, (std::vector<std::string>{
                               dlls + "+Value`= C:\\WINDOWS\\system32\\gone.dll;;Value`=3",
                               mru + "+Value`= a;;Value`=C:\\My Documents\\gone.txt",
                               mru + "+Value`= c;;Value`=C:\\My Documents\\",
                           }));
  ASSERT_EQ(events_.completed.size(), 1u);
  EXPECT_EQ(events_.completed[0], "|" + dlls + "\\+Value`= C:\\WINDOWS\\system32\\gone.dll;;Value`=3" +  //
                                      "|" + mru + "\\+Value`= a;;Value`=C:\\My Documents\\gone.txt" +      //
                                      "|" + mru + "\\+Value`= c;;Value`=C:\\My Documents\\");
}

// Even with nothing to report there is one completed event, carrying an empty list.
TEST_F(ScanTest, TheScanListFollowsTheOrderOfTheScansAndIsEmptyWithoutFindings) {
  cleaner()->ScanRegistry();
  EXPECT_EQ(events_.completed, std::vector<std::string>{""});
  EXPECT_TRUE(events_.found.empty());

  setString(HKEY_CURRENT_USER, kOpenSaveMruKey, "a", "C:\\gone1.txt");
  setString(HKEY_LOCAL_MACHINE, std::string(kAppPathsKey) + "\\x.exe", "", "C:\\gone2.exe");
  // A bare Uninstall key with no UninstallString is a finding, like NoString above.
  createKey(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\Orphan");
  setRaw(HKEY_LOCAL_MACHINE, kSharedDllsKey, "C:\\gone3.dll", platform::regtype::Dword, dword(2));
  // Clearing the events makes completed[0] the second scan's list.
  events_ = {};
  cleaner()->ScanRegistry();
  ASSERT_EQ(events_.found.size(), 4u);
  // The list order is fixed by the scans (SharedDlls, Uninstall, App Paths, open/save history),
  // not by the order the entries were written.
  EXPECT_EQ(events_.completed[0], "|" + kHklm + kSharedDllsKey + "\\+Value`= C:\\gone3.dll;;Value`=2" +  //
                                      "|" + kHklm + kUninstallKey + "\\Orphan" +                            //
                                      "|" + kHklm + kAppPathsKey + "\\x.exe" +                              //
                                      "|" + kHkcu + kOpenSaveMruKey + "\\+Value`= a;;Value`=C:\\gone1.txt");
}

TEST_F(ScanTest, EntriesThatCannotTravelInAListAreNotReported) {
  // A "|" would split the item into two others; a ";;" in a name would cut it short.
  setString(HKEY_LOCAL_MACHINE, std::string(kAppPathsKey) + "\\a|b.exe", "", "C:\\gone.exe");
  // Apart from their names, both entries point at missing files.
  setString(HKEY_CURRENT_USER, kOpenSaveMruKey, "x;;y", "C:\\gone.txt");
  cleaner()->ScanRegistry();
  EXPECT_TRUE(events_.found.empty());
  // A dropped entry leaves neither a found event nor a list item.
  EXPECT_EQ(events_.completed, std::vector<std::string>{""});
}

}  // namespace
}  // namespace pgv::test
