#pragma once
// The main window's Internet Explorer commands: the privacy switches (hide and show the
// typed addresses, the stored form passwords and the favorites), each on a fresh IE
// object that nobody listens to, followed by the completion box whatever happened.

#include <string>

#include "shell/Dispatcher.h"

namespace pgv::shell {

class Program;

// The cleaning run of "IDC_FS_IE": one fresh IE per run, one operation per set flag.
Flow cleanIE(Program& program, const std::string& args);

Flow hideTypedUrls(Program& program, const std::string& args);
Flow showTypedUrls(Program& program, const std::string& args);
Flow hideFavorites(Program& program, const std::string& args);
Flow showFavorites(Program& program, const std::string& args);
Flow hidePasswords(Program& program, const std::string& args);
Flow showPasswords(Program& program, const std::string& args);

}  // namespace pgv::shell
