#pragma once
// Holds a lock on a prefix's "pfx.lock" while it lives, the way Proton does while a game
// runs in that prefix.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace pgv::test {

class ProtonLock {
 public:
  explicit ProtonLock(const std::string& file) : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
  }
  ~ProtonLock() { ::close(fd_); }
  ProtonLock(const ProtonLock&) = delete;
  ProtonLock& operator=(const ProtonLock&) = delete;

 private:
  int fd_;
};

}  // namespace pgv::test
