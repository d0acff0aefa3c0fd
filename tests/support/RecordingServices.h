#pragma once
// Platform services that only note what they were asked: the clipboard and program
// starts, whose real backends reach the desktop.

#include <string>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/ProgramStart.h"

namespace pgv::test {

class RecordingClipboard : public platform::Clipboard {
 public:
  platform::Status empty() override {
    ++emptied;
    return platform::status::Success;
  }
  int emptied = 0;
};

class RecordingProgramStart : public platform::ProgramStart {
 public:
  struct Start {
    std::string commandLine;
    int show = 0;
  };
  platform::Status startCommandLine(std::string_view commandLine, int show) override {
    starts.push_back(Start{std::string(commandLine), show});
    return platform::status::Success;
  }
  std::vector<Start> starts;
};

}  // namespace pgv::test
