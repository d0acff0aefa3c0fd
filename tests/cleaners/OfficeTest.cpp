// The Office cleaner over the versions 8.0 to 11.0.

#include "engine/cleaners/Office.h"

#include <functional>

#include "tests/cleaners/CleanerFixture.h"

namespace pgv::test {
namespace {

// Newest first, which is also the order in which the cleaner's events are expected.
const char* const kVersions[] = {"11.0", "10.0", "9.0", "8.0"};

// Builds a full HKCU path, e.g. office("9.0", "Word\\Data") gives
// HKEY_CURRENT_USER\Software\Microsoft\Office\9.0\Word\Data.
std::string office(const std::string& version, const std::string& rest) {
  return "HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\" + version + "\\" + rest;
}

class OfficeCleaner : public CleanerTest {
 protected:
  // Every program's list in every version, with a value beside it that stays.
  void seedAllVersions() {
    for (const char* v : kVersions) {
      // For these four programs the list is the "Settings" value of the Data key; "Other" is a
      // neighbour that must survive.
      for (const char* program : {"Word", "PowerPoint", "Outlook", "PhotoEditor"}) {
        setText(office(v, std::string(program) + "\\Data"), "Settings", "list");
        setText(office(v, std::string(program) + "\\Data"), "Other", "stays");
      }
      setText(office(v, "Access\\Settings"), "MRU1", "C:\\db1.mdb");
      // The Access case expects MRU1, mru2 and MRUFlags1 to go while "Recent" stays, so names
      // differing only in letter case are removed alike.
      setText(office(v, "Access\\Settings"), "mru2", "C:\\db2.mdb");
      setText(office(v, "Access\\Settings"), "MRUFlags1", "0");
      setText(office(v, "Access\\Settings"), "Recent", "stays");
      setText(office(v, "Excel\\recent files"), "File1", "C:\\book.xls");
    }
    // Only version 11.0 has a PowerPoint Recent File List, and it holds a nested subkey; the
    // PowerPoint case expects the whole tree gone.
    setText(office("11.0", "PowerPoint\\Recent File List"), "File1", "C:\\talk.ppt");
    setText(office("11.0", "PowerPoint\\Recent File List\\Deeper"), "File2", "C:\\other.ppt");
  }
};

using Operation = std::function<void(engine::Office&)>;

TEST_F(OfficeCleaner, EachProgramLosesItsListInEveryVersionAndNothingElse) {
  struct Case {
    const char* name;
    Operation run;
    // Each entry joins a key and a value name with '|'; the entries are split apart again below.
    std::function<std::vector<std::string>(const std::string&)> removedValues;  // per version, "key|value"
    std::vector<std::string> removedKeys;
  } cases[] = {
      {"Access", [](auto& o) { o.CleanOfficeAccessMRU(); },
       [](const std::string& v) {
         return std::vector<std::string>{office(v, "Access\\Settings") + "|MRU1", office(v, "Access\\Settings") + "|mru2",
                                         office(v, "Access\\Settings") + "|MRUFlags1"};
       },
       {}},
      {"Word", [](auto& o) { o.CleanOfficeWordMRU(); },
       [](const std::string& v) { return std::vector<std::string>{office(v, "Word\\Data") + "|Settings"}; }, {}},
      {"Outlook", [](auto& o) { o.CleanOfficeOutlookMRU(); },
       [](const std::string& v) { return std::vector<std::string>{office(v, "Outlook\\Data") + "|Settings"}; }, {}},
      {"PhotoEditor", [](auto& o) { o.CleanOfficePhotoEditorMRU(); },
       [](const std::string& v) { return std::vector<std::string>{office(v, "PhotoEditor\\Data") + "|Settings"}; }, {}},
      {"PowerPoint", [](auto& o) { o.CleanOfficePowerPointMRU(); },
       [](const std::string& v) { return std::vector<std::string>{office(v, "PowerPoint\\Data") + "|Settings"}; },
       {office("11.0", "PowerPoint\\Recent File List")}},
      {"Excel", [](auto& o) { o.CleanOfficeExcelMRU(); }, [](const std::string&) { return std::vector<std::string>{}; },
       {office("11.0", "Excel\\recent files"), office("10.0", "Excel\\recent files"),
        office("9.0", "Excel\\recent files"), office("8.0", "Excel\\recent files")}},
  };
  // Reseeded before each case because the previous case removed its program's list.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seedAllVersions();
    engine::Office cleaner;
    cleaner.setListener(&shown);
    shown.lines.clear();
    c.run(cleaner);
    std::vector<std::string> removed;
    for (const char* v : kVersions) {
      for (const std::string& item : c.removedValues(v)) removed.push_back(item);
    }
    for (const std::string& item : removed) {
      // For example, "...\\Word\\Data|Settings" splits into the key "...\\Word\\Data" and the
      // value name "Settings".
      const auto bar = item.find('|');
      EXPECT_FALSE(text(item.substr(0, bar), item.substr(bar + 1))) << item;
    }
    for (const std::string& key : c.removedKeys) EXPECT_FALSE(keyExists(key)) << key;
    // What stays: the neighbours, and every other program's list.
    for (const char* v : kVersions) {
      EXPECT_EQ(text(office(v, "Access\\Settings"), "Recent"), "stays");
      for (const char* program : {"Word", "PowerPoint", "Outlook", "PhotoEditor"}) {
        EXPECT_EQ(text(office(v, std::string(program) + "\\Data"), "Other"), "stays");
        // The case name is compared with the program names, so each case must be named exactly
        // after its program.
        if (std::string(program) != c.name) {
          EXPECT_EQ(text(office(v, std::string(program) + "\\Data"), "Settings"), "list") << program;
        }
      }
      if (std::string(c.name) != "Access") {
        EXPECT_EQ(text(office(v, "Access\\Settings"), "MRU1"), "C:\\db1.mdb");
      }
      if (std::string(c.name) != "Excel") {
        EXPECT_TRUE(keyExists(office(v, "Excel\\recent files")));
      }
    }
    if (std::string(c.name) != "PowerPoint") {
      EXPECT_TRUE(keyExists(office("11.0", "PowerPoint\\Recent File List")));
    }
    // One event per removed value (and per key of the PowerPoint tree), newest version first.
    if (std::string(c.name) != "PowerPoint" && std::string(c.name) != "Excel") {
      std::vector<std::string> expected;
      for (const std::string& item : removed) expected.push_back(item.substr(0, item.find('|')) + "\\" + item.substr(item.find('|') + 1));
      EXPECT_EQ(shown.lines, expected);
    }
  }
}

// Expected order: 11.0's Settings value, then the Recent File List tree depth-first. Each key's
// values come before its subkeys, and each subkey before its parent. After that come the older
// versions' Settings values.
TEST_F(OfficeCleaner, PowerPointRemovesThe11RecentFileListTreeWithOneEventPerItem) {
  seedAllVersions();
  engine::Office cleaner;
  cleaner.setListener(&shown);
  cleaner.CleanOfficePowerPointMRU();
  const std::string list = office("11.0", "PowerPoint\\Recent File List");
  const std::vector<std::string> expected = {
      office("11.0", "PowerPoint\\Data\\Settings"),
      list + "\\File1",
      list + "\\Deeper\\File2",
      list + "\\Deeper",
      list,
      office("10.0", "PowerPoint\\Data\\Settings"),
      office("9.0", "PowerPoint\\Data\\Settings"),
      office("8.0", "PowerPoint\\Data\\Settings"),
  };
  EXPECT_EQ(shown.lines, expected);
  // The Data key itself stays after its Settings value is deleted.
  EXPECT_TRUE(keyExists(office("11.0", "PowerPoint\\Data")));
}

TEST_F(OfficeCleaner, OnlyTheInstalledVersionIsTouchedAndAMissingOfficeIsQuiet) {
  engine::Office cleaner;
  cleaner.setListener(&shown);
  for (const Operation& run : std::vector<Operation>{
           [](auto& o) { o.CleanOfficeAccessMRU(); }, [](auto& o) { o.CleanOfficeWordMRU(); },
           [](auto& o) { o.CleanOfficeExcelMRU(); }, [](auto& o) { o.CleanOfficePowerPointMRU(); },
           [](auto& o) { o.CleanOfficeOutlookMRU(); }, [](auto& o) { o.CleanOfficePhotoEditorMRU(); }}) {
    run(cleaner);
  }
  EXPECT_TRUE(shown.lines.empty());
  // With no Office key at all, the six cleaners report nothing and create nothing while looking.
  EXPECT_FALSE(keyExists("HKEY_CURRENT_USER\\Software\\Microsoft\\Office"));

  setText(office("10.0", "Word\\Data"), "Settings", "list");
  cleaner.CleanOfficeWordMRU();
  // Only the installed 10.0 is touched: one event for its Settings value.
  EXPECT_EQ(shown.lines, std::vector<std::string>{office("10.0", "Word\\Data\\Settings")});
  EXPECT_TRUE(keyExists(office("10.0", "Word\\Data")));
  // The missing versions' Word keys must not be created by the search.
  for (const char* v : {"11.0", "9.0", "8.0"}) EXPECT_FALSE(keyExists(office(v, "Word"))) << v;
}

// In 11.0 the list has a subkey, so the whole key stays, Sub included. In 9.0 the plain list is
// removed and reported once by its key name; the absent 10.0 and 8.0 lists are silent.
TEST_F(OfficeCleaner, AnExcelListWithSubkeysStays) {
  setText(office("11.0", "Excel\\recent files"), "File1", "C:\\a.xls");
  setText(office("11.0", "Excel\\recent files\\Sub"), "x", "y");
  setText(office("9.0", "Excel\\recent files"), "File1", "C:\\b.xls");
  engine::Office cleaner;
  cleaner.setListener(&shown);
  cleaner.CleanOfficeExcelMRU();
  EXPECT_TRUE(keyExists(office("11.0", "Excel\\recent files\\Sub")));
  EXPECT_FALSE(keyExists(office("9.0", "Excel\\recent files")));
  EXPECT_EQ(shown.lines, std::vector<std::string>{office("9.0", "Excel\\recent files")});
}

}  // namespace
}  // namespace pgv::test
