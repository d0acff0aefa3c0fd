#pragma once
// The main program's side of the stored schedule: the skin's schedule command, the
// stored schedule sent to the skin at start-up, and whether a schedule is armed.
//
// "IDC_FS_SAVESCHEDULEOPTIONS" takes eight comma-separated fields: type, weekday name,
// day of month, hour, minute, AM flag, PM flag, interval (the flags are "true" when
// set). A custom schedule starts at the moment it is saved: its hour and minute are the
// current ones, the hour on the 24-hour clock. Fields the argument lacks are empty. An
// argument that contains "NONE" anywhere disarms the schedule.

#include <string>
#include <string_view>

#include "shell/Dispatcher.h"

namespace pgv::shell {

class Program;

// The schedule command: stores the schedule, arms or disarms it, saves the profile's
// check boxes (what a run will clean). The command table adds the completion box.
Flow saveScheduleOptions(Program& program, std::string_view command, const std::string& args);

// Start-up: arms the schedule when the stored type is one that runs.
void armStoredSchedule(Program& program);

// Start-up: the stored schedule into the main skin ("_root.TypeOfSchedule", ...).
void sendStoredSchedule(Program& program);

}  // namespace pgv::shell
