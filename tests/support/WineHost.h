#pragma once
// What the tests that run real Wine share: running shell commands, finding a Wine loader
// that works here, and the prefixes wineboot makes once per build folder.

#include <string>

namespace pgv::test {

struct ShellResult {
  int status = -1;
  std::string output;  // standard output; standard error is discarded
};

// Runs a command line with /bin/sh and captures its standard output.
ShellResult runShell(const std::string& command);

// The text in single quotes for /bin/sh, with embedded quotes escaped.
std::string shellQuoted(const std::string& text);

// The folder of the Windows build the tests run under Wine: $PGV_WINDOWS_BUILD, else the
// win64 preset's build-win64 of the source tree.
std::string windowsBuildFolder();

// The first Wine loader that runs here (`wine` needs 32-bit support, wine64 does not),
// or "" when there is none.
std::string findWineLoader();

// An exclusive lock on a file of the build folder, held while the object lives: a prefix
// kept in the build folder is used by one test process at a time.
class BuildFolderLock {
 public:
  explicit BuildFolderLock(const std::string& lockFile);
  ~BuildFolderLock();
  BuildFolderLock(const BuildFolderLock&) = delete;
  BuildFolderLock& operator=(const BuildFolderLock&) = delete;

 private:
  int fd_ = -1;
};

// A prefix booted by wineboot at `prefix` unless it already holds userdef.reg; returns ""
// when the prefix is ready, else why it is not.
std::string bootPrefixOnce(const std::string& wine, const std::string& prefix);

// A copy of a booted prefix at `target`: Wine's files hard-linked (Wine replaces them,
// never rewrites them in place), its registry files copied. False when the copy failed.
bool clonePrefix(const std::string& pristine, const std::string& target);

}  // namespace pgv::test
