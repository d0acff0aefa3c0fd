// The table of system calls: entries set and read by name, and put back.

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/portable/Syscalls.h"

namespace pgv::test {
namespace {

namespace pp = pgv::platform::portable;

int failingFsync(int) {
  errno = EIO;
  return -1;
}

TEST(SyscallTable, EntriesAreSetByNameAndPutBack) {
  using Generic = void (*)();
  // setSyscall and getSyscall deal in a generic function pointer, so the typed function is cast to
  // void(*)() to set it. Comparisons go through the same cast.
  const auto failing = reinterpret_cast<Generic>(&failingFsync);
  ASSERT_TRUE(pp::setSyscall("fsync", failing));
  EXPECT_EQ(pp::syscalls().fsync, &failingFsync);
  EXPECT_EQ(pp::getSyscall("fsync"), failing);
  EXPECT_EQ(pp::syscalls().fsync(0), -1);
  EXPECT_EQ(pp::syscalls().fdatasync, pp::defaultSyscalls().fdatasync) << "the neighbour is untouched";

  // Setting nullptr puts the default entry back rather than leaving the entry empty.
  EXPECT_TRUE(pp::setSyscall("fsync", nullptr));
  EXPECT_EQ(pp::syscalls().fsync, pp::defaultSyscalls().fsync);

  // A name outside the table is refused, and it reads back as nullptr.
  EXPECT_FALSE(pp::setSyscall("fork", failing));
  EXPECT_EQ(pp::getSyscall("fork"), nullptr);

  ASSERT_TRUE(pp::setSyscall("fsync", failing));
  // resetSyscalls undoes an entry set by name just as setting nullptr does.
  pp::resetSyscalls();
  EXPECT_EQ(pp::getSyscall("fsync"), reinterpret_cast<Generic>(pp::defaultSyscalls().fsync));
}

}  // namespace
}  // namespace pgv::test
