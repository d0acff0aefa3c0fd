/*
 * Helpers for the tests that drive real Wine from the host shell. runShell runs a command through
 * popen, collecting standard output while standard error goes to /dev/null. Together with
 * shellQuoted and findWineLoader, it builds every Wine command line. A prefix is booted once per
 * build folder while a BuildFolderLock holds its lock file. clonePrefix then gives each test its
 * own copy, so the tests never change the pristine prefix.
 */
#include "tests/support/WineHost.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/TempDir.h"

namespace pgv::test {

ShellResult runShell(const std::string& command) {
  ShellResult result;
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  // pclose gives the raw wait status, so callers only compare it with 0; a failed popen leaves the
  // default -1.
  result.status = ::pclose(pipe);
  return result;
}

std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  // Each embedded quote closes the quoting, adds an escaped quote and reopens it: it's becomes
  // 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string windowsBuildFolder() {
  const char* folder = std::getenv("PGV_WINDOWS_BUILD");
  // An empty PGV_WINDOWS_BUILD counts as unset.
  return folder && *folder ? folder : std::string(PGV_SOURCE_DIR) + "/build-win64";
}

std::string findWineLoader() {
  for (const char* candidate : {"wine", "wine64", "/usr/lib/wine/wine64"}) {
    if (runShell(std::string("WINEDEBUG=-all ") + candidate + " --version").status == 0) return candidate;
  }
  return {};
}

BuildFolderLock::BuildFolderLock(const std::string& lockFile)
    : fd_(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
  // flock blocks until no other process holds the lock. Closing the descriptor in the destructor
  // releases it; when the open fails, nothing is locked.
  if (fd_ >= 0) ::flock(fd_, LOCK_EX);
}

BuildFolderLock::~BuildFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string bootPrefixOnce(const std::string& wine, const std::string& prefix) {
  // userdef.reg marks a finished boot, so a partial prefix left by an interrupted boot is removed
  // and booted again.
  if (!hostFileExists(prefix + "/userdef.reg")) {
    runShell("rm -rf " + shellQuoted(prefix));
    runShell("WINEPREFIX=" + shellQuoted(prefix) + " WINEDEBUG=-all DISPLAY= " + wine + " wineboot -i");
    // Waiting for the server to exit lets its registry files reach the disk before the check
    // below.
    runShell("WINEPREFIX=" + shellQuoted(prefix) + " wineserver -w");
  }
  if (!hostFileExists(prefix + "/userdef.reg")) return "wineboot did not make a prefix in " + prefix;
  return {};
}

bool clonePrefix(const std::string& pristine, const std::string& target) {
  if (runShell("cp -al " + shellQuoted(pristine) + " " + shellQuoted(target)).status != 0) return false;
  for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) {
    const std::string from = shellQuoted(pristine + "/" + hive);
    // --remove-destination replaces the hard link with a real copy, so registry writes in the
    // clone never reach the pristine prefix through a shared file.
    if (runShell("cp --remove-destination " + from + " " + shellQuoted(target + "/" + hive)).status != 0) return false;
  }
  return true;
}

}  // namespace pgv::test
