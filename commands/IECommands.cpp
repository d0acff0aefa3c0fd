// The Internet Explorer privacy switches of the main window.

#include "commands/IECommands.h"

#include "engine/api/IE.h"
#include "engine/services/SkipFailure.h"
#include "shell/Program.h"

namespace pgv::shell {
namespace {

// Pairs a command name with the IE member function it runs.
struct PrivacySwitch {
  std::string_view command;
  Variant (pgv::IE::*operation)();
};

// A command missing from this table does nothing.
constexpr PrivacySwitch kSwitches[] = {
    {"IDC_FS_HIDETYPEDURLS", &pgv::IE::HideTypedUrls}, {"IDC_FS_SHOWTYPEDURLS", &pgv::IE::ShowTypedUrls},
    {"IDC_FS_HIDEFAVORITES", &pgv::IE::HideFavorites}, {"IDC_FS_SHOWFAVORITES", &pgv::IE::ShowFavorites},
    {"IDC_FS_HIDEPASSWORD", &pgv::IE::HidePasswords},  {"IDC_FS_SHOWPASSWORD", &pgv::IE::Showpasswords},
};

}  // namespace

Flow runPrivacySwitch(Program& program, std::string_view command, const std::string&) {
  for (const PrivacySwitch& entry : kSwitches) {
    // Every entry that matches runs, and a new IE object is made for each. Failures go to
    // skipFailure, and the result is Continue either way.
    if (entry.command != command) continue;
    engine::skipFailure([&] {
      auto ie = program.engine.create<pgv::IE>();
      ((*ie).*entry.operation)();
    });
  }
  return Flow::Continue;
}

}  // namespace pgv::shell
