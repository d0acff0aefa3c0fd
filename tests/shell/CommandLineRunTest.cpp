// The program's command line as a user types it: help, version, wrong arguments,
// init-machine on a folder that holds something else, and a second start.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>

#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"

namespace pgv {
namespace {

const std::string kProgram = std::string(PGV_BINARY_DIR) + "/purgavia";

test::ProgramRun run(const std::string& args) { return test::runProgram(args); }

TEST(CommandLineRun, HelpVersionAndWrongArgumentsExplainThemselves) {
  test::TempDir dir;
  test::writeHostFile(dir / "foreign/notes.txt", "mine");
  struct Case {
    std::string args;
    int status;
    std::string out;  // a regular expression the output must contain
    std::string err;
  } cases[] = {
      {"--help", 0, "usage: purgavia.*\n(.|\n)*  --machine DIR(.|\n)*  --no-browser(.|\n)*  --version(.|\n)*"
                    "  init-machine DIR \\[--demo\\]", "^$"},
      {"-h", 0, "  --skin web\\|stdio ", "^$"},
      {"--machine /nowhere --help", 0, "  --clock TIME ", "^$"},
      {"--version", 0, "^purgavia [0-9]+\\.[0-9]+\\.[0-9]+\n$", "^$"},
      {"--colour", 2, "^$", "unknown argument \"--colour\" \\(purgavia --help lists the arguments\\)"},
      {"init-machine --force x", 2, "^$", "purgavia --help"},
      {"init-machine '" + (dir / "foreign") + "'", 2, "^$", "is not empty and holds no machine"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.args);
    const test::ProgramRun r = run(tc.args);
    EXPECT_EQ(r.status, tc.status) << r.err;
    EXPECT_TRUE(std::regex_search(r.out, std::regex(tc.out))) << r.out;
    EXPECT_TRUE(std::regex_search(r.err, std::regex(tc.err))) << r.err;
  }
  // The foreign folder is left as it was.
  EXPECT_EQ(test::readHostFile(dir / "foreign/notes.txt"), "mine");
  EXPECT_FALSE(test::hostFileExists(dir / "foreign/system.reg"));
  // An empty folder is fine.
  test::writeHostFile(dir / "empty/.keep", "");
  std::remove((dir / "empty/.keep").c_str());
  EXPECT_EQ(run("init-machine '" + (dir / "empty") + "'").status, 0);
}

// The first start runs in the background with its web pages; a second start on the same
// machine prints the first one's address, secret included, and ends with 0.
TEST(CommandLineRun, ASecondStartLeadsToTheRunningOne) {
  test::TempDir dir;
  const std::string machine = dir / "machine";
  ASSERT_EQ(run("init-machine '" + machine + "'").status, 0);
  const std::string firstOut = dir / "first.out";
  const std::string start = kProgram + " --machine '" + machine + "' --no-browser >'" + firstOut +
                            "' 2>/dev/null </dev/null & echo $!";
  FILE* pipe = ::popen(start.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  int pid = 0;
  ASSERT_EQ(std::fscanf(pipe, "%d", &pid), 1);
  ::pclose(pipe);

  const std::regex addressPattern("http://127\\.0\\.0\\.1:[0-9]+/[0-9a-f]{32}/");
  std::smatch first;
  std::string firstText;
  for (int i = 0; i < 200 && !std::regex_search(firstText, first, addressPattern); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    firstText = test::readHostFile(firstOut);
  }
  ASSERT_FALSE(first.empty()) << "the first start printed no address: " << firstText;

  const test::ProgramRun second = run("--machine '" + machine + "' --no-browser");
  ::kill(pid, SIGTERM);
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.out.find("Purgavia is already running at " + first.str()), std::string::npos) << second.out;
}

}  // namespace
}  // namespace pgv
