// The Windows path helpers against one table of expected results.

#include "engine/services/WindowsPath.h"

#include <gtest/gtest.h>

namespace pgv::engine {
namespace {

// One row of the table: an input path and the result each of the six helpers must give for it,
// where "nothing" is the empty string, or false for isDriveRoot.
struct PathCase {
  const char* path;
  const char* root;       // driveRoot
  bool isRoot;            // isDriveRoot
  const char* last;       // lastComponent
  const char* parent;     // parentFolder
  const char* trimmed;    // withoutTrailingSeparators
  const char* trailing;   // withTrailingSeparator
};

// A drive root keeps one backslash, so "C:\\" and a bare "C:" both trim to "C:\" and have no last
// component or parent. Runs of trailing separators collapse, so "C:\a\b\\\" trims to "C:\a\b" with
// last "b" and parent "C:\a". A share "\\srv\share" counts as a root. Forward slashes stay in
// parents, but the root and the added separator are backslashes. "C:name" gets the root "C:\" but
// no parent, and the empty path gives empty results everywhere.
TEST(WindowsPathTest, TableOfPaths) {
  const PathCase cases[] = {
      // path                      root          isRoot last      parent     trimmed        trailing
      {"C:\\a\\b.txt",             "C:\\",       false, "b.txt",  "C:\\a",   "C:\\a\\b.txt", "C:\\a\\b.txt\\"},
      {"C:\\a\\b\\",               "C:\\",       false, "b",      "C:\\a",   "C:\\a\\b",     "C:\\a\\b\\"},
      {"C:\\a\\b\\\\\\",           "C:\\",       false, "b",      "C:\\a",   "C:\\a\\b",     "C:\\a\\b\\"},
      {"C:\\a",                    "C:\\",       false, "a",      "C:\\",    "C:\\a",        "C:\\a\\"},
      {"c:/a/b",                   "c:\\",       false, "b",      "c:/a",    "c:/a/b",       "c:/a/b\\"},
      {"C:\\",                     "C:\\",       true,  "",       "",        "C:\\",         "C:\\"},
      {"C:\\\\",                   "C:\\",       true,  "",       "",        "C:\\",         "C:\\"},
      {"C:",                       "C:\\",       true,  "",       "",        "C:\\",         "C:\\"},
      {"C:name",                   "C:\\",       false, "name",   "",        "C:name",       "C:name\\"},
      {"\\\\srv\\share\\x\\y",     "\\\\srv\\share\\", false, "y", "\\\\srv\\share\\x", "\\\\srv\\share\\x\\y", "\\\\srv\\share\\x\\y\\"},
      {"\\\\srv\\share\\",         "\\\\srv\\share\\", true,  "", "",        "\\\\srv\\share\\", "\\\\srv\\share\\"},
      {"\\\\srv\\share",           "\\\\srv\\share\\", true,  "", "",        "\\\\srv\\share\\", "\\\\srv\\share\\"},
      {"name.txt",                 "",           false, "name.txt", "",      "name.txt",     "name.txt\\"},
      {"a\\b",                     "",           false, "b",      "a",       "a\\b",         "a\\b\\"},
      {"\\a\\b",                   "",           false, "b",      "\\a",     "\\a\\b",       "\\a\\b\\"},
      {"",                         "",           false, "",       "",        "",             ""},
  };
  for (const PathCase& c : cases) {
    // All rows run inside one test, so this trace is what tells which path a failed expectation
    // belongs to.
    SCOPED_TRACE(c.path);
    EXPECT_EQ(driveRoot(c.path), c.root);
    EXPECT_EQ(isDriveRoot(c.path), c.isRoot);
    EXPECT_EQ(lastComponent(c.path), c.last);
    EXPECT_EQ(parentFolder(c.path), c.parent);
    EXPECT_EQ(withoutTrailingSeparators(c.path), c.trimmed);
    EXPECT_EQ(withTrailingSeparator(c.path), c.trailing);
  }
}

// The guard against a path built from a suffix alone: an empty or blank base gives
// nothing at all, so a caller cannot go on to clean "\Temp" relative to anywhere.
TEST(WindowsPathTest, JoinRefusesAnEmptyBaseAndPutsOneSeparator) {
  struct JoinCase {
    const char* base;
    const char* suffix;
    // std::nullopt where joinPath must refuse the join instead of returning a string.
    std::optional<std::string> joined;
  };
  // Separators at the seam collapse to one, so "C:\a\\" + "\b" gives "C:\a\b". A bare "C:" joins
  // as its root ("C:" + "Temp" gives "C:\Temp"). An empty suffix or a lone "\" leaves the base as
  // it is. A base of blanks only is refused just like an empty one.
  const JoinCase cases[] = {
      {"C:\\a", "b", "C:\\a\\b"},
      {"C:\\a\\", "b", "C:\\a\\b"},
      {"C:\\a\\\\", "\\b", "C:\\a\\b"},
      {"C:\\a", "\\b\\c.txt", "C:\\a\\b\\c.txt"},
      {"C:\\", "Temp", "C:\\Temp"},
      {"C:", "Temp", "C:\\Temp"},
      {"C:\\a", "", "C:\\a"},
      {"C:\\a", "\\", "C:\\a"},
      {"", "Temp", std::nullopt},
      {"", "\\Temp", std::nullopt},
      {"   ", "Temp", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const JoinCase& c : cases) {
    // The message names both inputs, since the failure output would not show the row otherwise.
    EXPECT_EQ(joinPath(c.base, c.suffix), c.joined) << "'" << c.base << "' + '" << c.suffix << "'";
  }
}

}  // namespace
}  // namespace pgv::engine
