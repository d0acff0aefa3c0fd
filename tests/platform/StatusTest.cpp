// Status codes read as names and numbers, in messages and in test output.

#include "platform/Status.h"

#include <gtest/gtest.h>

namespace pgv::platform {
namespace {

TEST(StatusTest, NamesAndNumbersInMessagesAndTestOutput) {
  EXPECT_EQ(describeStatus(status::PathNotFound), "PathNotFound (3)");
  EXPECT_EQ(describeStatus(status::Success), "Success (0)");
  EXPECT_EQ(describeStatus(1234), "error 1234");
  EXPECT_EQ(::testing::PrintToString(Status(status::AccessDenied)), "AccessDenied (5)");
  // Still a number wherever one is expected.
  const Status s = 5;
  EXPECT_EQ(s, 5);
  EXPECT_EQ(static_cast<long>(s) + 1, 6);
}

}  // namespace
}  // namespace pgv::platform
