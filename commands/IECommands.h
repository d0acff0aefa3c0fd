#pragma once
// The main window's Internet Explorer privacy switches (hide and show the typed
// addresses, the stored form passwords and the favorites): each command creates a fresh
// IE object that nobody listens to, calls its operation and releases it. A failure only
// skips the call, so the completion box of the command's row always follows.

#include <string>
#include <string_view>

#include "shell/Dispatcher.h"

namespace pgv::shell {

// The handler of every privacy-switch command ("IDC_FS_HIDETYPEDURLS", ...).
Flow runPrivacySwitch(Program& program, std::string_view command, const std::string& args);

}  // namespace pgv::shell
