/*
 * Sets up one machine for the whole process. The constructor makes a uniquely named temporary
 * folder with mkdtemp, lays out a machine folder named "machine" inside it, and opens a platform
 * on it with a fake clock, installing that platform as the current one. reopen and the destructor
 * both clear the current platform before dropping the owned one, so the process never has a
 * destroyed platform set as current. The destructor then deletes the whole temporary folder.
 * writeFile writes through the open platform's files.
 */
#include "fuzz/support/FuzzMachine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/services/FileHelpers.h"
#include "platform/portable/MachineFolder.h"

namespace pgv::fuzz {

// stderr is flushed before abort, so the message is out before the process stops.
void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz target: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

FuzzMachine& FuzzMachine::instance() {
  // A function-local static: it is made on the first call and destroyed when the process exits
  // normally.
  static FuzzMachine machine;
  return machine;
}

FuzzMachine::FuzzMachine() {
  // mkdtemp overwrites the trailing XXXXXX in place, which is why the string's own writable buffer
  // is passed.
  std::string pattern = (std::filesystem::temp_directory_path() / "pgv-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) fail("cannot make a temporary folder");
  folder_ = pattern + "/machine";
  std::string error;
  if (platform::portable::MachineFolder::createLayout(folder_, error) != platform::status::Success) fail(error);
  open();
}

FuzzMachine::~FuzzMachine() {
  platform::setCurrent(nullptr);
  platform_.reset();
  std::error_code ec;
  // The parent is the mkdtemp folder, so removing it also removes "machine". The error_code
  // overload keeps a failure from throwing out of the destructor.
  std::filesystem::remove_all(std::filesystem::path(folder_).parent_path(), ec);
}

void FuzzMachine::open() {
  platform::PlatformOptions options;
  options.machineFolder = folder_;
  options.fakeClock = true;
  options.fakeClockStart = platform::LocalTime{2006, 1, 1, 0, 9, 5, 7, 0};
  std::string error;
  platform_ = platform::openPlatform(options, error);
  if (!platform_) fail("cannot open the machine: " + error);
  platform::setCurrent(platform_.get());
}

void FuzzMachine::reopen() {
  platform::setCurrent(nullptr);
  platform_.reset();
  open();
}

void FuzzMachine::writeFile(const std::string& windowsPath, std::string_view bytes) {
  platform::Files& files = platform_->files();
  // Cuts at the last backslash: "C:\x\y.ini" gives the folder "C:\x". If there is no backslash,
  // rfind gives npos and the whole path is used.
  const std::string folder = windowsPath.substr(0, windowsPath.rfind('\\'));
  if (engine::createFolderTree(files, folder) != platform::status::Success) fail("cannot make " + folder);
  // No flush: the file is written again for the next input.
  if (engine::writeFileAtomically(files, windowsPath, bytes, false) != platform::status::Success) {
    fail("cannot write " + windowsPath);
  }
}

}  // namespace pgv::fuzz
