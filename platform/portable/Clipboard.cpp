// Portable backend: the clipboard of the Linux desktop, reached through its command-line
// tools (POSIX).

#include "platform/Clipboard.h"
#include "platform/Platform.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace pgv::platform {
namespace {

bool haveVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Runs a tool with its standard streams on /dev/null and waits for it: true when it ran
// and exited with status 0.
bool runTool(std::vector<std::string> argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class DesktopClipboard : public Clipboard {
 public:
  Status empty() override;
};

Status DesktopClipboard::empty() {
  const bool wayland = haveVariable("WAYLAND_DISPLAY");
  const bool x11 = haveVariable("DISPLAY");
  // No display, no clipboard: nothing holds copied data that could be removed.
  if (!wayland && !x11) return status::Success;
  if (wayland && runTool({"wl-copy", "--clear"})) return status::Success;
  if (x11 && runTool({"xsel", "--clipboard", "--clear"})) return status::Success;
  // xclip owns the selection with empty contents until another program takes it.
  if (x11 && runTool({"xclip", "-selection", "clipboard", "-i", "/dev/null"})) return status::Success;
  return status::NotSupported;
}

}  // namespace

std::unique_ptr<Clipboard> openClipboard(Platform& platform) {
  return platform.wrap(std::unique_ptr<Clipboard>(std::make_unique<DesktopClipboard>()));
}

}  // namespace pgv::platform
