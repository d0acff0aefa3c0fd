#pragma once
// The world of a fuzz target whose reader works on files of a machine: one empty machine
// folder in a fresh temporary folder, opened as the process's platform. It is made on
// first use and removed when the process ends normally.

#include <memory>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace pgv::fuzz {

class FuzzMachine {
 public:
  // The machine of this process.
  static FuzzMachine& instance();

  platform::Platform& platform() { return *platform_; }
  const std::string& folder() const { return folder_; }

  // Opens the machine again from its files. Nothing is saved first, so every change an
  // input made to the registry is dropped: each input meets the same registry.
  void reopen();

  // Writes bytes to the machine's file at a Windows path ("C:\x\y.ini") through the
  // platform's files, creating its folders. Aborts when it cannot: a target that cannot
  // set up its input tests nothing.
  void writeFile(const std::string& windowsPath, std::string_view bytes);

  ~FuzzMachine();
  FuzzMachine(const FuzzMachine&) = delete;
  FuzzMachine& operator=(const FuzzMachine&) = delete;

 private:
  FuzzMachine();
  void open();

  std::string folder_;
  std::unique_ptr<platform::Platform> platform_;
};

// Stops the process with a message: an input broke a property the target checks.
[[noreturn]] void fail(const std::string& what);

}  // namespace pgv::fuzz
