// The Netscape, Firefox, Opera, AOL, MSN Messenger, ICQ and Yahoo Messenger pages on a
// demo machine, end to end through the stdio skin host.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/SkinSession.h"
#include "tests/support/TempDir.h"

namespace pgv::test {
namespace {

class BrowserMessengerPagesTest : public ::testing::Test {
 protected:
  BrowserMessengerPagesTest() : machine_(dir_ / "demo") {
    const std::string command = std::string(PGV_BINARY_DIR) + "/purgavia init-machine '" + machine_ + "' --demo >/dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("init-machine --demo failed");
    for (const auto& entry : std::filesystem::directory_iterator(machine_ + "/drive_c/Documents and Settings")) {
      if (entry.path().filename() != "All Users") user_ = entry.path().string();
    }
  }

  // A host path below the demo user's profile folder.
  std::string inProfile(const std::string& relative) const { return user_ + "/" + relative; }
  std::string hostC(const std::string& relative) const { return machine_ + "/drive_c/" + relative; }

  TempDir dir_;
  std::string machine_;
  std::string user_;
};

TEST_F(BrowserMessengerPagesTest, TheDemoMachineEnablesEveryPage) {
  SkinSession session(PGV_BINARY_DIR, machine_);
  const Events startup = session.untilIdle();
  for (const char* page : {"NS", "FF", "OP", "AOL", "MSN", "ICQ", "YAHOO"}) {
    EXPECT_NE(lastSet(startup, "mainfrm", std::string("_root.") + page + "_Enabled"), "0") << page;
  }
}

}  // namespace
}  // namespace pgv::test
