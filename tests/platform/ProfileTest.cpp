// The portable private-profile functions against the behaviour Windows shows under Wine.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/portable/PortableProfile.h"
#include "tests/support/FakePlatform.h"

namespace pgv::test {
namespace {

namespace st = platform::status;

constexpr const char* kIni = "C:\\data\\test.ini";

// One file with every kind of line the functions treat specially.
const std::string kFixture =
    "; just a comment\r\n"
    "[General]\r\n"
    "Key1=Value1\r\n"
    "  SpacedKey  =   spaced value   \r\n"
    "Quoted=\"quoted value\"\r\n"
    "Single='single'\r\n"
    "Half=\"half\r\n"
    "Inner=a \"b\" c\r\n"
    "Padded=  \"  padded  \"  \r\n"
    "\tk5\t=\tv5\t\r\n"
    "Tabbed=a\tb\r\n"
    "\r\n"
    ";commentkey=should not match\r\n"
    "# hashkey=hash\r\n"
    "k1=v1 ; inline\r\n"
    "NoEquals\r\n"
    "=emptykey\r\n"
    "Dup=first\r\n"
    "dup=second\r\n"
    "Empty=\r\n"
    "[general]\r\n"
    "OnlyInSecond=x\r\n"
    "[Other Section]\r\n"
    "a=b\r\n"
    "  [  Spaced Section  ]  \r\n"
    "c=d\r\n"
    "[Last]\r\n"
    "z=1\r\n";

// Each test gets a fresh FakePlatform with C:\data created and kFixture written into it, so tests
// that rewrite or delete the file cannot affect one another.
class ProfileTest : public ::testing::Test {
 protected:
  // The ASSERT stops the test before writeIni if the folder cannot be made, because every later
  // read or write of kIni would otherwise fail with PathNotFound.
  void SetUp() override {
    ASSERT_EQ(machine.files().createDirectory("C:\\data"), st::Success);
    writeIni(kFixture);
  }

  // Writes the bytes straight to the host file behind a platform path, without going through the
  // profile functions, so a test controls the exact line endings and byte-order marks that get
  // parsed.
  void writeIni(const std::string& content, const char* path = kIni) { writeHostFile(machine.host(path), content); }
  // Returns the raw host bytes, so the CRLF endings and trimming that writeString produces are
  // compared exactly.
  std::string readIni(const char* path = kIni) { return readHostFile(machine.host(path)); }

  // The bytes of a result buffer, sentinel bytes included.
  static std::string bytes(const std::vector<char>& buffer) { return std::string(buffer.begin(), buffer.end()); }

  // Declared before profile because members are initialised in declaration order, and the
  // reference below is taken from machine.profile().
  FakePlatform machine;
  // Every call in the tests goes through this reference, and so does lastError, which reports the
  // status of the most recent call.
  platform::Profile& profile = machine.profile();
};

// --- GetPrivateProfileStringA: one value ---------------------------------------------------

struct LookupCase {
  // Passed to getString exactly as written, so the untrimmed and upper-case spellings check how
  // sections are matched.
  const char* section;
  const char* key;
  // May be nullptr; the case that does this expects an empty string and a return of 0.
  const char* defaultValue;
  // Its size() is also the expected return value, because getString returns the number of
  // characters copied without the terminating NUL.
  std::string expected;
};

TEST_F(ProfileTest, LookupFollowsWindowsTrimmingQuotingCaseAndCommentRules) {
  // The order of lines in kFixture matters here: "Dup" comes before "dup", and the second
  // "[general]" comes after the first, which decides which one wins.
  const std::vector<LookupCase> cases = {
      {"General", "Key1", "", "Value1"},
      {"GENERAL", "KEY1", "", "Value1"},                     // case-insensitive section and key
      {"  general  ", " spacedkey ", "", "spaced value"},    // arguments trimmed, blanks around '=' ignored
      {"General", "Quoted", "", "quoted value"},             // one pair of quotes removed
      {"General", "Single", "", "single"},
      {"General", "Half", "", "\"half"},                     // unmatched quote kept
      {"General", "Inner", "", "a \"b\" c"},                 // inner quotes kept
      {"General", "Padded", "", "  padded  "},               // trimmed first, then unquoted
      {"General", "k5", "", "v5"},                           // tabs are blanks too
      {"General", "Tabbed", "", "a\tb"},                     // an inner tab is kept
      {"General", ";commentkey", "", "should not match"},    // a comment line still matches by name
      {"General", "# hashkey", "", "hash"},                  // '#' is not a comment character
      {"General", "k1", "", "v1 ; inline"},                  // no inline comments
      {"General", "NoEquals", "dflt", "dflt"},               // a line without '=' has no value
      {"General", "", "dflt", "emptykey"},                   // "=emptykey" is the empty key
      {"General", "Dup", "", "first"},                       // first duplicate wins
      {"General", "Empty", "dflt", ""},                      // an empty value is a value
      {"General", "OnlyInSecond", "dflt", "dflt"},           // a repeated section is never read
      {"Spaced Section", "c", "", "d"},
      {"General", "Missing", "def  ", "def"},                // default loses trailing blanks
      {"General", "Missing", "  def", "  def"},              // ... but keeps leading ones
      {"General", "Missing", "\"qdef\"", "qdef"},            // ... and its quotes
      {"General", "Missing", nullptr, ""},
      {"No Such Section", "Key1", "dflt", "dflt"},
  };
  for (const LookupCase& c : cases) {
    // Labels a failure with the section and key of the case that failed, because all cases share
    // one test body.
    SCOPED_TRACE(std::string(c.section) + " / " + c.key);
    // 256 bytes is more than any fixture value needs, so no case is cut and the return is the full
    // value length.
    char buffer[256];
    const std::uint32_t n = profile.getString(c.section, c.key, c.defaultValue, buffer, sizeof buffer, kIni);
    // Builds the string up to the first NUL, so this also checks that the result is NUL-terminated
    // inside the buffer.
    EXPECT_EQ(std::string(buffer), c.expected);
    EXPECT_EQ(n, c.expected.size());
    // A missing key or section that falls back to the default is not an error; only the file tests
    // below expect a status other than Success.
    EXPECT_EQ(profile.lastError(), st::Success);
  }
}

TEST_F(ProfileTest, LineEndingsDoNotChangeWhatIsRead) {
  // The same two lines are written with CRLF, LF, LF without a final newline, and bare CR; each
  // must split into the same lines.
  const std::vector<std::string> files = {
      "[S]\r\na=1\r\nb = 2\r\n",
      "[S]\na=1\nb = 2\n",
      "[S]\na=1\nb = 2",   // no final newline
      "[S]\ra=1\rb = 2\r",
  };
  for (const std::string& content : files) {
    SCOPED_TRACE(::testing::PrintToString(content));
    // Each file replaces the one before it at kIni, so each pass reads only its own content.
    writeIni(content);
    char buffer[16];
    // "b = 2" checks that blanks around '=' are dropped with every kind of line ending, giving a
    // length of 1.
    EXPECT_EQ(profile.getString("S", "a", "", buffer, sizeof buffer, kIni), 1u);
    EXPECT_STREQ(buffer, "1");
    EXPECT_EQ(profile.getString("S", "b", "", buffer, sizeof buffer, kIni), 1u);
    EXPECT_STREQ(buffer, "2");
  }
}

TEST_F(ProfileTest, LongValuesAreCutToTheBufferWithoutAnError) {
  // A 300-character value next to a short one, so a cut can be checked both at the boundary and
  // well below it.
  writeIni("[S]\r\nLong=" + std::string(300, 'x') + "\r\nKey1=Value1\r\n");
  const struct {
    const char* key;
    std::uint32_t size;
    std::uint32_t expected;
  } cases[] = {{"Long", 255, 254}, {"Long", 300, 299}, {"Long", 301, 300}, {"Long", 400, 300}, {"Key1", 5, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.key << " size " << c.size);
    // One byte more than the size the function is told about, all filled with '#', so a write past
    // the stated size shows up at buffer[c.size].
    std::vector<char> buffer(c.size + 1, '#');
    const std::uint32_t n = profile.getString("S", c.key, "", buffer.data(), c.size, kIni);
    EXPECT_EQ(n, c.expected);
    // The NUL lands right after the last copied character, including when the value was cut.
    EXPECT_EQ(buffer[n], '\0');
    EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer";
    // Cutting a value to fit the buffer leaves the status at Success.
    EXPECT_EQ(profile.lastError(), st::Success);
  }
  // Repeats the Key1 cut with a plain array to check which characters survive: the first size - 1
  // of them.
  char small[5];
  profile.getString("S", "Key1", "", small, sizeof small, kIni);
  EXPECT_STREQ(small, "Valu");
}

TEST_F(ProfileTest, MissingFileOrFolderGivesTheDefaultAndTheError) {
  char buffer[16];
  // Falls back to the default, with a return of 4 for "dflt", when the folder exists but the file
  // does not.
  EXPECT_EQ(profile.getString("S", "k", "dflt", buffer, sizeof buffer, "C:\\data\\none.ini"), 4u);
  EXPECT_STREQ(buffer, "dflt");
  EXPECT_EQ(profile.lastError(), st::FileNotFound);

  // A missing folder gives PathNotFound rather than FileNotFound, so the two cases can be told
  // apart.
  EXPECT_EQ(profile.getString("S", "k", "dflt", buffer, sizeof buffer, "C:\\nowhere\\none.ini"), 4u);
  EXPECT_STREQ(buffer, "dflt");
  EXPECT_EQ(profile.lastError(), st::PathNotFound);

  // The error does not stick to the next successful call.
  profile.getString("General", "Key1", "", buffer, sizeof buffer, kIni);
  // A successful call resets lastError, so callers must read the status straight after the call
  // that failed.
  EXPECT_EQ(profile.lastError(), st::Success);
}

// --- Lists: section names, key names, section lines ----------------------------------------

const std::string kAllSectionNames = std::string("General\0general\0Other Section\0Spaced Section\0Last\0\0", 51);

// The list is built from the headers as they appear in the file, trimmed, so "  [  Spaced Section
// ]  " gives "Spaced Section" and the second "[general]" is listed although lookups never read it.
TEST_F(ProfileTest, SectionNamesListEverySectionInFileOrder) {
  std::vector<char> buffer(100, '#');
  // 5 names of 7, 7, 13, 14 and 4 characters, each followed by a NUL, make 50 bytes, plus a final
  // NUL makes 51; the return counts every byte except that final NUL.
  EXPECT_EQ(profile.getSectionNames(buffer.data(), 100, kIni), 50u);
  // Only the first 51 bytes are compared; nothing is checked about the '#' bytes after them.
  EXPECT_EQ(bytes(buffer).substr(0, 51), kAllSectionNames);

  // GetPrivateProfileStringA without a section is the same list.
  std::vector<char> viaString(100, '#');
  // Passing a null section and null key to getString returns the same list and the same count.
  EXPECT_EQ(profile.getString(nullptr, nullptr, "", viaString.data(), 100, kIni), 50u);
  EXPECT_EQ(bytes(viaString).substr(0, 51), kAllSectionNames);
}

struct ListCutCase {
  // Both the size passed to the function and the length of the test buffer.
  std::uint32_t size;
  // Compared in full, so bytes the function must not write stay as '#'.
  std::string expected;  // the whole buffer afterwards, '#' = untouched
  // The expected return value: size - 2 when the list is cut, and the full count without the last
  // NUL when it fits.
  std::uint32_t result;
};

TEST_F(ProfileTest, SectionNamesThatDoNotFitAreCutWithOneNul) {
  // A cut list keeps size - 2 bytes of names plus a single NUL and leaves the last byte unwritten.
  // For size 12: "General\0ge" is 10 bytes, the NUL sits at index 10 and index 11 stays '#'.
  const std::vector<ListCutCase> cases = {
      {52, kAllSectionNames + "#", 50},                      // fits with room to spare
      {51, kAllSectionNames, 50},                            // fits exactly
      {12, std::string("General\0ge\0#", 12), 10},
      {3, std::string("G\0#", 3), 1},
      {2, std::string("\0#", 2), 0},
      {1, std::string("\0", 1), 0},
  };
  for (const ListCutCase& c : cases) {
    SCOPED_TRACE(c.size);
    // The buffer is exactly c.size bytes, so bytes(buffer) covers everything the call may touch.
    std::vector<char> buffer(c.size, '#');
    EXPECT_EQ(profile.getSectionNames(buffer.data(), c.size, kIni), c.result);
    EXPECT_EQ(bytes(buffer), c.expected);
  }
}

TEST_F(ProfileTest, KeyNamesLeaveOutCommentsAndLinesWithoutEquals) {
  // The comment line ";commentkey", the blank line and "NoEquals" are left out; "# hashkey" is
  // kept, and "=emptykey" appears as an empty name, which shows as the double NUL after "k1".
  const std::string keys("Key1\0SpacedKey\0Quoted\0Single\0Half\0Inner\0Padded\0k5\0Tabbed\0# hashkey\0k1\0"
                         "\0Dup\0dup\0Empty\0\0",
                         86);
  std::vector<char> buffer(200, '#');
  // The section name "general" matches the first "[General]", so "OnlyInSecond" from the repeated
  // section is not listed; the 86 bytes give a return of 85.
  EXPECT_EQ(profile.getString("general", nullptr, "", buffer.data(), 200, kIni), 85u);
  EXPECT_EQ(bytes(buffer).substr(0, 86), keys);

  std::vector<char> cut(20, '#');
  // Same rule as for section names: 5 + 10 + 3 bytes of names plus one NUL in 20 bytes, a return
  // of size - 2 = 18, and the last byte untouched.
  EXPECT_EQ(profile.getString("General", nullptr, "", cut.data(), 20, kIni), 18u);
  EXPECT_EQ(bytes(cut), std::string("Key1\0SpacedKey\0Quo\0#", 20));
}

// The lines of the first [General] as stored: blanks around the key and '=' removed and the outer
// blanks of the value trimmed, but quotes kept; the comment line and the blank line are dropped,
// while "NoEquals" and "=emptykey" stay. 213 bytes in all.
const std::string kGeneralLines("Key1=Value1\0SpacedKey=spaced value\0Quoted=\"quoted value\"\0Single='single'\0"
                                "Half=\"half\0Inner=a \"b\" c\0Padded=\"  padded  \"\0k5=v5\0Tabbed=a\tb\0"
                                "# hashkey=hash\0k1=v1 ; inline\0NoEquals\0=emptykey\0Dup=first\0dup=second\0"
                                "Empty=\0\0",
                                213);

TEST_F(ProfileTest, SectionLinesAreRawWithQuotesAndBareLines) {
  std::vector<char> buffer(300, '#');
  // Case-insensitive section match; the return is 212, every byte but the final NUL.
  EXPECT_EQ(profile.getSection("GENERAL", buffer.data(), 300, kIni), 212u);
  EXPECT_EQ(bytes(buffer).substr(0, 213), kGeneralLines);
}

TEST_F(ProfileTest, SectionLinesThatDoNotFitEndWithTwoNulsInsideTheBuffer) {
  // Unlike a cut name list, a cut line list ends with two NULs in the last two bytes of the
  // buffer. For size 20: "Key1=Value1\0" is 12 bytes, "Spaced" is 6, then "\0\0", and the return
  // is size - 2 = 18.
  const std::vector<ListCutCase> cases = {
      {213, kGeneralLines, 212},
      {20, std::string("Key1=Value1\0Spaced\0\0", 20), 18},
      {12, std::string("Key1=Value\0\0", 12), 10},
      {3, std::string("K\0\0", 3), 1},
      {2, std::string("\0\0", 2), 0},
      {1, std::string("\0", 1), 0},  // never a byte past the buffer
  };
  for (const ListCutCase& c : cases) {
    SCOPED_TRACE(c.size);
    // One spare '#' byte past the stated size, which must stay untouched in every case, including
    // size 1, where only one NUL is written.
    std::vector<char> buffer(c.size + 1, '#');
    EXPECT_EQ(profile.getSection("General", buffer.data(), c.size, kIni), c.result);
    EXPECT_EQ(bytes(buffer), c.expected + "#");
  }
}

TEST_F(ProfileTest, MissingSectionsAndFilesGiveEmptyLists) {
  std::vector<char> buffer(8, '#');
  // A section that is not in the file gives 0 and an empty list, two NULs at the front of the
  // buffer.
  EXPECT_EQ(profile.getSection("Nope", buffer.data(), 8, kIni), 0u);
  EXPECT_EQ(bytes(buffer).substr(0, 3), std::string("\0\0#", 3));

  std::vector<char> names(8, '#');
  // A missing file gives an empty name list and sets FileNotFound, just as a value lookup does.
  EXPECT_EQ(profile.getSectionNames(names.data(), 8, "C:\\data\\none.ini"), 0u);
  EXPECT_EQ(names[0], '\0');
  EXPECT_EQ(profile.lastError(), st::FileNotFound);

  // A key list of a missing section falls back to the default, as a value would.
  char keys[16];
  // The default goes through the same quote stripping as for a value, so "\"d\"" becomes "d" with
  // a return of 1.
  EXPECT_EQ(profile.getString("Nope", nullptr, "\"d\"", keys, sizeof keys, kIni), 1u);
  EXPECT_STREQ(keys, "d");

  // getSection does not accept a null section: it returns 0 and sets InvalidParameter.
  EXPECT_EQ(profile.getSection(nullptr, buffer.data(), 8, kIni), 0u);
  EXPECT_EQ(profile.lastError(), st::InvalidParameter);
}

// --- WritePrivateProfileStringA --------------------------------------------------------------

TEST_F(ProfileTest, WriteCreatesAMissingFile) {
  // A new file gets the section header followed by the key, each line ending in CRLF.
  EXPECT_TRUE(profile.writeString("Sec", "Key", "Val", "C:\\data\\new.ini"));
  EXPECT_EQ(readIni("C:\\data\\new.ini"), "[Sec]\r\nKey=Val\r\n");
  EXPECT_EQ(profile.lastError(), st::Success);
}

TEST_F(ProfileTest, WriteIntoAMissingFolderFailsWithPathNotFound) {
  EXPECT_FALSE(profile.writeString("Sec", "Key", "Val", "C:\\nowhere\\new.ini"));
  EXPECT_EQ(profile.lastError(), st::PathNotFound);
  // The failed write does not create the missing folder.
  EXPECT_EQ(machine.files().attributes("C:\\nowhere"), platform::attr::Invalid);
}

TEST_F(ProfileTest, BareFileNamesLiveInTheWindowsDirectory) {
  // A path with no folder is placed in C:\WINDOWS, for writes and for the read below alike.
  EXPECT_TRUE(profile.writeString("S", "k", "v", "bare.ini"));
  EXPECT_EQ(readHostFile(machine.host("C:\\WINDOWS\\bare.ini")), "[S]\r\nk=v\r\n");
  char buffer[8];
  EXPECT_EQ(profile.getString("S", "k", "", buffer, sizeof buffer, "bare.ini"), 1u);
  EXPECT_STREQ(buffer, "v");
}

TEST_F(ProfileTest, WriteRewritesTheWholeFileFromItsParsedForm) {
  // LF endings, a padded key, a blank line, comments, a bare line, a padded header, and no final
  // newline, to show what the rewrite keeps and what it normalises.
  writeIni("; head comment\n[General]\n  Key1  =  old  \n\n; inner comment\nNoEquals\n  [ Other ]  \nx = 1");
  // Matched case-insensitively; the stored spellings "General" and "Key1" are kept in the output.
  EXPECT_TRUE(profile.writeString("GENERAL", "KEY1", "new", kIni));
  // Comments and "NoEquals" survive, the blank line is dropped, headers and "key=value" lines are
  // written trimmed, and every line ends in CRLF, including the last one.
  EXPECT_EQ(readIni(),
            "; head comment\r\n"
            "[General]\r\n"
            "Key1=new\r\n"
            "; inner comment\r\n"
            "NoEquals\r\n"
            "[Other]\r\n"
            "x=1\r\n");
}

TEST_F(ProfileTest, WritePlacesNewKeysAndSectionsAndTrimsWhatItWrites) {
  // [A] ends with a comment line, and [Last] is empty and the last section, to show where new
  // lines are placed.
  writeIni("[A]\r\na=1\r\n; end of A\r\n[Last]\r\n");
  // "a" matches "[A]"; the new key follows the section's last line even when that line is a
  // comment.
  EXPECT_TRUE(profile.writeString("a", "b", "2", kIni));                          // after the last line of [A]
  EXPECT_TRUE(profile.writeString("Brand New", "k", "v", kIni));                  // at the end, no blank line
  // Section, key and value are all trimmed before they are written, but blanks inside them stay.
  EXPECT_TRUE(profile.writeString("  Padded Sec  ", "  padkey  ", "  padded value  ", kIni));
  EXPECT_EQ(readIni(),
            "[A]\r\na=1\r\n; end of A\r\nb=2\r\n"
            "[Last]\r\n"
            "[Brand New]\r\nk=v\r\n"
            "[Padded Sec]\r\npadkey=padded value\r\n");
}

TEST_F(ProfileTest, WriteUpdatesTheFirstOfDuplicateKeys) {
  writeIni("[S]\r\nDup=first\r\ndup=second\r\n");
  EXPECT_TRUE(profile.writeString("S", "DUP", "changed", kIni));
  // Only the first match is changed, and its stored key spelling "Dup" is kept.
  EXPECT_EQ(readIni(), "[S]\r\nDup=changed\r\ndup=second\r\n");
}

TEST_F(ProfileTest, NullValueDeletesTheKeyAndNullKeyDeletesTheSection) {
  writeIni("[Keep]\r\nk=1\r\n[Gone]\r\ng=1\r\nh=2\r\n[Last]\r\nz=1\r\n");
  // Deleting the only key of [Last] leaves the section header in place.
  EXPECT_TRUE(profile.writeString("last", "Z", nullptr, kIni));
  EXPECT_EQ(readIni(), "[Keep]\r\nk=1\r\n[Gone]\r\ng=1\r\nh=2\r\n[Last]\r\n");  // the empty header stays
  // A null key removes the header and every line of [Gone]; the sections around it are untouched.
  EXPECT_TRUE(profile.writeString("gone", nullptr, nullptr, kIni));
  EXPECT_EQ(readIni(), "[Keep]\r\nk=1\r\n[Last]\r\n");
  // Deleting what is not there succeeds and creates nothing.
  EXPECT_TRUE(profile.writeString("S", "k", nullptr, "C:\\data\\absent.ini"));
  EXPECT_EQ(machine.files().attributes("C:\\data\\absent.ini"), platform::attr::Invalid);
}

TEST_F(ProfileTest, WriteOfAnUnchangedValueLeavesTheFileAlone) {
  const std::string untidy = "[S]\n  k  =  v  \n\n";
  writeIni(untidy);
  // Equal to the stored value once trimmed, so the file is not rewritten: its LF endings, padding
  // and blank line all remain, unlike the rewrite test above.
  EXPECT_TRUE(profile.writeString("s", "K", "v", kIni));
  EXPECT_EQ(readIni(), untidy);
}

TEST_F(ProfileTest, WriteRefusesReadOnlyFilesAndLeavesNoTemporaryFile) {
  // The read-only attribute makes the write fail with AccessDenied and leaves the file's bytes as
  // they were.
  ASSERT_EQ(machine.files().setAttributes(kIni, platform::attr::ReadOnly), st::Success);
  EXPECT_FALSE(profile.writeString("General", "Key1", "x", kIni));
  EXPECT_EQ(profile.lastError(), st::AccessDenied);
  // The attribute is cleared before the bytes are read back, so the same file can then be written.
  ASSERT_EQ(machine.files().setAttributes(kIni, platform::attr::Normal), st::Success);
  EXPECT_EQ(readIni(), kFixture);

  EXPECT_TRUE(profile.writeString("General", "Key1", "x", kIni));
  std::vector<platform::FindEntry> entries;
  ASSERT_EQ(machine.files().find("C:\\data\\*", entries), st::Success);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  // After a successful rewrite the folder holds only test.ini, besides "." and "..", so the
  // rewrite leaves no other file behind.
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "test.ini"}));
}

TEST_F(ProfileTest, NamesAndValuesCrossAsCodePage1252) {
  // Bytes above 0x7F are written to the file unchanged, in both the names and the value.
  EXPECT_TRUE(profile.writeString("Caf\xE9", "Cl\xE9", "\x80 5", kIni));
  EXPECT_NE(readIni().find("[Caf\xE9]\r\nCl\xE9=\x80 5\r\n"), std::string::npos);
  char buffer[16];
  // Section and key matching folds case for these single-byte characters as well; the value is 3
  // bytes long.
  EXPECT_EQ(profile.getString("CAF\xC9", "CL\xC9", "", buffer, sizeof buffer, kIni), 3u);  // é/É fold
  EXPECT_STREQ(buffer, "\x80 5");
}

TEST_F(ProfileTest, UnicodeFilesKeepTheirEncodingAndTheirText) {
  // UTF-8 with a byte-order mark: "é" reads as its code page 1252 byte, and a character
  // code page 1252 cannot hold (Greek alpha) survives a rewrite.
  writeIni("\xEF\xBB\xBF[S]\r\nfr=\xC3\xA9t\xC3\xA9\r\ngr=\xCE\xB1\r\n");
  char buffer[16];
  // The value is read back as 3 single-byte characters, not as its 5 UTF-8 bytes.
  EXPECT_EQ(profile.getString("S", "fr", "", buffer, sizeof buffer, kIni), 3u);
  EXPECT_STREQ(buffer, "\xE9t\xE9");
  EXPECT_TRUE(profile.writeString("S", "new", "\xE9", kIni));
  // The rewrite keeps the mark and the UTF-8 encoding, leaves the existing lines byte for byte,
  // and encodes the new value as UTF-8.
  EXPECT_EQ(readIni(), "\xEF\xBB\xBF[S]\r\nfr=\xC3\xA9t\xC3\xA9\r\ngr=\xCE\xB1\r\nnew=\xC3\xA9\r\n");

  // UTF-16 little-endian with its mark.
  writeIni(std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE9\0\r\0\n\0", 22));
  EXPECT_EQ(profile.getString("S", "k", "", buffer, sizeof buffer, kIni), 1u);
  EXPECT_STREQ(buffer, "\xE9");
}

// A code page 1252 file whose first line starts with the bytes of a byte-order mark
// ("ï»¿" is "ï»¿", "ÿþ" is "ÿþ") is rewritten with a blank line first, so it
// still reads as code page 1252 and not as UTF-8 or UTF-16.
TEST_F(ProfileTest, AnAnsiFileStartingLikeAByteOrderMarkStaysAnsiWhenRewritten) {
  // Each of the three marks is tried in turn, always placed after a leading CRLF.
  for (const std::string mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
    SCOPED_TRACE(mark);
    writeIni("\r\n" + mark + "[x]\r\n[S]\r\nk=\xE9\r\n");
    EXPECT_TRUE(profile.writeString("S", "n", "1", kIni));
    // The output is the input with n=1 added at the end of [S], so the leading blank line is kept.
    EXPECT_EQ(readIni(), "\r\n" + mark + "[x]\r\n[S]\r\nk=\xE9\r\nn=1\r\n");
    char buffer[16];
    // The byte after '=' is still read back as one character, so the file was not taken as Unicode
    // after the rewrite.
    EXPECT_EQ(profile.getString("S", "k", "", buffer, sizeof buffer, kIni), 1u);
    EXPECT_STREQ(buffer, "\xE9");
  }
}

}  // namespace
}  // namespace pgv::test
