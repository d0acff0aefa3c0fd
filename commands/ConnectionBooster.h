#pragma once
// The main window's side of the connection booster page: the TCP/IP figures of the
// chosen kind of connection, the advanced values and the ping panel's settings (all kept
// in the per-user settings store under "PGVX"), and the Windows control panels of
// networking. None of these figures is written into the network configuration.
//
// Settings store: "Mode"/"Mode" the connection type ("Dial", "Cable", "Dsl", "Lan");
// "ISB"/"rwin", "syn", "nd1" the advanced values; "Ping"/"val" the ping step; "ping"/"IP"
// the ping target.

#include <string>
#include <string_view>

#include "shell/Dispatcher.h"

namespace pgv::shell {

class Program;

// Sends the figures of connection type `type` (its stored name); an empty type means the
// stored one ("Dial" when none is stored).
void sendConnectionFigures(Program& program, std::string type);

// IDC_FS_CONNECTION: four flags (dial-up, cable, DSL, LAN) joined by ","; the first that
// is "true" picks the type, dial-up when none is. Sends its figures and stores it.
Flow chooseConnection(Program& program, std::string_view command, const std::string& args);
// AUTOMATIC-A ... AUTOMATIC-G, WINDOWS DEFAULT: accepted; they change nothing.
Flow acceptBoosterMode(Program& program, std::string_view command, const std::string& args);
// IDC_FS_ADVANCEDMODEFINISHED: three values joined by ",", each trimmed and stored as
// entered, then the completion box. With fewer than three nothing is stored and a
// message says what is missing.
Flow finishAdvancedMode(Program& program, std::string_view command, const std::string& args);
// IDC_FS_PINGSETTINGS: stores "_root.PingInput" as the ping target, then the completion box.
Flow savePingSettings(Program& program, std::string_view command, const std::string& args);
// ID_FS_MINSTEPPER: stores the argument as the ping step.
Flow storePingStep(Program& program, std::string_view command, const std::string& args);
// IDC_FS_INTERNET SETTINGS, IDC_FS_SYSTEM PROPERTIES, IDC_FS_MODEM SETTINGS,
// IDC_FS_NETWORK SETTINGS: starts the control panel the command names. A control panel
// that cannot be started is not reported.
Flow openControlPanel(Program& program, std::string_view command, const std::string& args);

// The command line that opens the control panel of a command; "" for another command.
// windows9x: the system is Windows 98 or Me (their network panel is another).
std::string controlPanelCommandLine(std::string_view command, bool windows9x);

}  // namespace pgv::shell
