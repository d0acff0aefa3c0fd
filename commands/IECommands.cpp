// The Internet Explorer privacy switches of the main window.

#include "commands/IECommands.h"

#include <exception>

#include "engine/api/IE.h"
#include "shell/MessageBox.h"
#include "shell/Program.h"

namespace pgv::shell {
namespace {

// Creates an IE object, calls one operation, releases the object, then shows the
// completion box; a failure of the object or the operation only skips the call.
Flow privacySwitch(Program& program, Variant (pgv::IE::*operation)()) {
  try {
    auto ie = program.engine.create<pgv::IE>();
    ((*ie).*operation)();
  } catch (const std::exception&) {
  }
  program.msgbox->showCompletion();
  return Flow::Continue;
}

}  // namespace

Flow hideTypedUrls(Program& p, const std::string&) { return privacySwitch(p, &pgv::IE::HideTypedUrls); }
Flow showTypedUrls(Program& p, const std::string&) { return privacySwitch(p, &pgv::IE::ShowTypedUrls); }
Flow hideFavorites(Program& p, const std::string&) { return privacySwitch(p, &pgv::IE::HideFavorites); }
Flow showFavorites(Program& p, const std::string&) { return privacySwitch(p, &pgv::IE::ShowFavorites); }
Flow hidePasswords(Program& p, const std::string&) { return privacySwitch(p, &pgv::IE::HidePasswords); }
Flow showPasswords(Program& p, const std::string&) { return privacySwitch(p, &pgv::IE::Showpasswords); }

}  // namespace pgv::shell
