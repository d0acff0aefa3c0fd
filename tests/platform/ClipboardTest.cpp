// The portable clipboard: the desktop's clipboard tools, and nothing without a display.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Clipboard.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestMachine.h"

namespace pgv::test {
namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedVariable {
 public:
  // The old value is captured before any change so the destructor can restore it. A variable that
  // was unset stays nullopt and is unset again afterwards. A null value unsets the variable for
  // the scope.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  // The caller's pointer is kept, not copied, so the name must outlive this object; every caller
  // here passes a literal.
  const char* name_;
  std::optional<std::string> old_;
};

// A stand-in for a clipboard tool that notes its arguments.
void fakeTool(const TempDir& bin, const std::string& name, const std::string& log, int exitCode = 0) {
  // The script appends its own name and arguments, such as "xsel --clipboard --clear", to the log.
  // It then exits with exitCode, so a nonzero code looks like a failing tool.
  const std::string path = bin / name;
  writeHostFile(path, "#!/bin/sh\necho \"" + name + " $*\" >> '" + log + "'\nexit " + std::to_string(exitCode) + "\n");
  ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
}

TEST(DesktopClipboard, EmptiesTheDesktopsClipboardWithTheToolThereIs) {
  TestMachine machine;
  TempDir bin;
  const std::string log = bin / "calls.log";
  struct Case {
    const char* name;
    const char* x11;
    const char* wayland;
    std::vector<std::pair<std::string, int>> tools;  // installed tools and their exit codes
    platform::Status result;
    std::string calls;
  } cases[] = {
      {"no display", nullptr, nullptr, {{"xsel", 0}}, platform::status::Success, ""},
      {"X11 with xsel", ":99", nullptr, {{"xsel", 0}}, platform::status::Success, "xsel --clipboard --clear\n"},
      {"X11 with xclip only", ":99", nullptr, {{"xclip", 0}}, platform::status::Success,
       "xclip -selection clipboard -i /dev/null\n"},
      {"Wayland", nullptr, "wayland-0", {{"wl-copy", 0}, {"xsel", 0}}, platform::status::Success, "wl-copy --clear\n"},
      {"a failing tool, then the next", ":99", nullptr, {{"xsel", 1}, {"xclip", 0}}, platform::status::Success,
       "xsel --clipboard --clear\nxclip -selection clipboard -i /dev/null\n"},
      {"a display without tools", ":99", nullptr, {}, platform::status::NotSupported, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tools;
    // Each case gets a fresh tools folder that becomes the whole PATH, so only the listed tools
    // can be found.
    for (const auto& [tool, code] : c.tools) fakeTool(tools, tool, log, code);
    // The log is emptied before each case so that only this case's calls are compared.
    writeHostFile(log, "");
    ScopedVariable path("PATH", tools.path().c_str());
    ScopedVariable display("DISPLAY", c.x11);
    ScopedVariable wayland("WAYLAND_DISPLAY", c.wayland);
    // With no display, no tool is run. Wayland's wl-copy is chosen over an installed xsel. An xsel
    // exiting with 1 is followed by xclip. A display with no tools gives NotSupported.
    EXPECT_EQ(platform::openClipboard(machine.platform())->empty(), c.result);
    EXPECT_EQ(readHostFile(log), c.calls);
  }
}

}  // namespace
}  // namespace pgv::test
