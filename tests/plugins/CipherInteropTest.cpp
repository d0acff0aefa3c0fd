// The plug-ins file against a second implementation of its container and cipher, written
// independently in Python (tests/plugins/container_reference.py, standard library only):
// files either side writes are read by the other.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "engine/plugins/Blowfish.h"
#include "engine/plugins/PluginsFile.h"
#include "engine/services/cRegistry.h"
#include "tests/plugins/PluginsFixture.h"

namespace pgv::test {
namespace {

// PGV_SOURCE_DIR is a compile-time definition giving the source tree.
const std::string kScript = std::string(PGV_SOURCE_DIR) + "/tests/plugins/container_reference.py";

// SetUp uses this to skip, not fail, where python3 is missing.
bool pythonAvailable() { return std::system("python3 -c pass >/dev/null 2>&1") == 0; }

// Single quotes make the shell pass a path with spaces as one word.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Runs the reference; its exit status.
int reference(const std::string& arguments) {
  const int status = std::system(("python3 " + quoted(kScript) + " " + arguments).c_str());
  // An exit by signal maps to -1, which no expectation matches.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CipherInteropTest : public PluginsTest {
 protected:
  void SetUp() override {
    if (!pythonAvailable()) GTEST_SKIP() << "python3 is not installed";
  }
  TempDir work;
};

TEST_F(CipherInteropTest, TheSameFirstBlockGivesTheSameBytesBothWays) {
  const std::string plain = "[Alpha]\r\nDetect=HKEY_CURRENT_USER\\Software\\Alpha\r\nRC=0\r\n";
  writeHostFile(work / "plain.ini", plain);
  // First block: the numbers 0x04030201 and 0x08070605, little-endian.
  ASSERT_EQ(reference("encrypt QUILTMAP " + quoted(work / "plain.ini") + " " + quoted(work / "theirs.bin") +
                      " 0102030405060708"),
            0);
  engine::Blowfish ours([](std::span<std::uint8_t> out) {
    // Fills each requested byte with i + 1, giving 01 02 … 08 for the eight header bytes, as the
    // reference was given.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i + 1);
    return true;
  });
  std::vector<std::uint8_t> buffer(plain.begin(), plain.end());
  ours.EncryptByte(buffer, "QUILTMAP");
  const std::string theirs = readHostFile(work / "theirs.bin");
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), theirs);
}

TEST_F(CipherInteropTest, APluginsFileTheyWriteIsReadByTheProgram) {
  // Only Alpha's Detect key exists, so Alpha is expected to exist and Beta not.
  setValue(engine::HKEY_CURRENT_USER, "Software\\Alpha", "v", "1");
  const std::string plain =
      "[Alpha]\r\nDetect=HKEY_CURRENT_USER\\Software\\Alpha\r\nRC=1\r\nFC=1\r\nFOC=0\r\nCAT=Editors\r\n"
      "RK1=HKEY_CURRENT_USER\\Software\\Alpha\\Recent\r\nFK1=C:\\Alpha\\history.dat\r\n"
      "[Beta]\r\nDetect=HKEY_CURRENT_USER\\Software\\Beta\r\nRC=0\r\nFC=0\r\nFOC=1\r\nCAT=Games\r\nFOK1=C:\\Beta\r\n";
  writeHostFile(work / "plain.ini", plain);
  // Creates the plug-ins folder so the reference can write the file into it.
  writeHostFile(hostC("Program Files/Purgavia/plugins/.keep"), "");
  // The reference writes straight to the file that Load_Extra_plugins reads.
  ASSERT_EQ(reference("encrypt QUILTMAP " + quoted(work / "plain.ini") + " " + quoted(hostC(kPluginsFile))), 0);

  const std::vector<Plugin> list = plugins.Load_Extra_plugins();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Name, "Alpha");
  EXPECT_TRUE(list[0].Exists);
  EXPECT_EQ(list[0].Cat, "Editors");
  // Numbered RK, FK and FOK keys fill rclist, fclist and foclist.
  EXPECT_EQ(list[0].rclist, std::vector<std::string>{"HKEY_CURRENT_USER\\Software\\Alpha\\Recent"});
  EXPECT_EQ(list[0].fclist, std::vector<std::string>{"C:\\Alpha\\history.dat"});
  EXPECT_EQ(list[1].Name, "Beta");
  EXPECT_FALSE(list[1].Exists);
  EXPECT_EQ(list[1].foclist, std::vector<std::string>{"C:\\Beta"});
}

TEST_F(CipherInteropTest, APluginsFileTheProgramWritesIsReadByThem) {
  Plugin P;
  P.Name = "Gamma";
  P.Cat = "Viewers";
  P.Detect = "HKEY_LOCAL_MACHINE\\Software\\Gamma";
  // The RC entry is expected back unchanged, '+', '`' and '=' included. '|' splits the FC list
  // into FK1 and FK2.
  P.SetRCList = "HKEY_CURRENT_USER\\Software\\Gamma\\MRU+ Value`= File1";
  P.SetFCList = "C:\\Gamma\\a.log|C:\\Gamma\\b.log";
  plugins.AddPlugin(P);

  ASSERT_EQ(reference("decrypt QUILTMAP " + quoted(hostC(kPluginsFile)) + " " + quoted(work / "plain.ini")), 0);
  // The counts follow the lists: RC=1, FC=2, FOC=0. Every line ends in CRLF.
  EXPECT_EQ(readHostFile(work / "plain.ini"),
            "[Gamma]\r\nDetect=HKEY_LOCAL_MACHINE\\Software\\Gamma\r\nRC=1\r\nFC=2\r\nFOC=0\r\nCAT=Viewers\r\n"
            "RK1=HKEY_CURRENT_USER\\Software\\Gamma\\MRU+ Value`= File1\r\nFK1=C:\\Gamma\\a.log\r\n"
            "FK2=C:\\Gamma\\b.log\r\n");
  // Under another key the reference sees no container either.
  EXPECT_EQ(reference("decrypt QUILTMAQ " + quoted(hostC(kPluginsFile)) + " " + quoted(work / "wrong.ini")), 3);
}

}  // namespace
}  // namespace pgv::test
