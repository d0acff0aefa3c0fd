#pragma once
// The schedule timer (Timer2): once a second it checks whether the stored schedule is
// due and, when it is, runs the current profile's stored cleaning choices unattended,
// showing the run's log in the live log view.
//
// An armed schedule keeps running while the program runs: after a run, the schedule
// waits until its due minute has passed and then runs at its next due minute again, so
// a daily schedule runs every day. A run never starts twice in the same minute, never
// while another scheduled run is still going and never while a command of the main
// window is being carried out (a tick that arrives then does nothing). A due minute that
// passes while the program is not running, or not ticking, is not made up for later.

#include <cstdint>
#include <optional>

#include "platform/Clock.h"

namespace pgv::shell {

class Program;

class ScheduleTimer {
 public:
  explicit ScheduleTimer(Program& program) : program_(program) {}

  // One tick of Timer2.
  void Timer2_Timer();
  // True while a scheduled run is going on.
  bool running() const { return running_; }

 private:
  // Minutes since an arbitrary start: the same number for every tick of one minute.
  static std::int64_t minuteOf(const platform::LocalTime& t);

  Program& program_;
  bool running_ = false;
  // The minute the last scheduled run started in.
  std::optional<std::int64_t> lastRunMinute_;
};

}  // namespace pgv::shell
