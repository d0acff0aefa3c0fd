// The schedule timer.

#include "shell/ScheduleTimer.h"

#include <memory>

#include "commands/ScheduleDue.h"
#include "engine/api/Schedule.h"
#include "engine/services/SkipFailure.h"
#include "shell/DayLog.h"
#include "shell/LogView.h"
#include "shell/Program.h"

namespace pgv::shell {
namespace {

// sc1_addtoLog: a scheduled run's log messages go to the live log view.
class RunLog : public ScheduleListener {
 public:
  explicit RunLog(Program& program) : program_(program) {}
  void AddToLog(const std::string& Msg) override { program_.logView->deliver(Msg); }

 private:
  Program& program_;
};

// Clears the running flag however the run ends.
class RunningScope {
 public:
  explicit RunningScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningScope() { flag_ = false; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

std::int64_t ScheduleTimer::minuteOf(const platform::LocalTime& t) {
  // Not a calendar count, only distinct and increasing per minute: 31 days a month is enough.
  return (((static_cast<std::int64_t>(t.year) * 12 + t.month) * 31 + t.day) * 24 + t.hour) * 60 + t.minute;
}

void ScheduleTimer::Timer2_Timer() {
  if (!program_.state.ScheduleActive || running_) return;
  // A command of the main window is going on (this tick arrived inside it).
  if (program_.state.CommandsRunning > 0) return;
  const platform::LocalTime now = program_.platform.clock().now();
  if (lastRunMinute_ == minuteOf(now)) return;

  std::unique_ptr<pgv::Schedule> sc1;
  if (!engine::skipFailure([&] {
        sc1 = program_.engine.create<pgv::Schedule>();
        sc1->LoadSchedule();
      })) {
    return;
  }
  const ScheduleFields stored{sc1->Schedule_Type(), sc1->Day(),     sc1->Schedule_Date(),
                              sc1->Hour(),          sc1->Minutes(), sc1->Interval()};
  if (!isScheduleDue(stored, now)) return;
  lastRunMinute_ = minuteOf(now);

  const std::uint64_t logSizeBefore = dayLogSize(program_.platform);
  {
    const RunningScope scope(running_);
    RunLog log(program_);
    sc1->setListener(&log);
    sc1->setProfile(program_.state.CurrentProfile);
    engine::skipFailure([&] { sc1->RunSchedule(); });
    sc1->setListener(nullptr);
  }
  if (dayLogSize(program_.platform) != logSizeBefore) engine::skipFailure([&] { program_.logView->revealWithButton(); });
}

}  // namespace pgv::shell
