#pragma once
// Schedule: the stored schedule and the scheduled run. See engine/api/Schedule.h for what
// each operation promises.

#include <string>

#include "engine/api/LogListener.h"
#include "engine/api/Schedule.h"

namespace pgv::engine {

class Schedule : public pgv::Schedule {
 public:
  // "Software\vuzaz2\schedule" under HKEY_CURRENT_USER.
  static constexpr const char* kScheduleKey = "Software\\vuzaz2\\schedule";

  void setListener(ScheduleListener* listener) override { listener_ = listener; }

  std::string Schedule_Type() const override { return type_; }
  void setSchedule_Type(const std::string& value) override { type_ = value; }
  std::string Day() const override { return day_; }
  void setDay(const std::string& value) override { day_ = value; }
  std::string Schedule_Date() const override { return date_; }
  void setSchedule_Date(const std::string& value) override { date_ = value; }
  std::string Hour() const override { return hour_; }
  void setHour(const std::string& value) override { hour_ = value; }
  std::string Minutes() const override { return minutes_; }
  void setMinutes(const std::string& value) override { minutes_ = value; }
  std::string AMPM() const override { return ampm_; }
  void setAMPM(const std::string& value) override { ampm_ = value; }
  std::string Interval() const override { return interval_; }
  void setInterval(const std::string& value) override { interval_ = value; }
  std::string Profile() const override { return profile_; }
  void setProfile(const std::string& value) override { profile_ = value; }

  Variant SaveSchedule() override;
  Variant LoadSchedule() override;
  Variant RunSchedule() override;

 private:
  // Passes the cleaners' ShowLog on as AddToLog.
  class Relay : public LogListener {
   public:
    explicit Relay(Schedule& owner) : owner_(owner) {}
    void ShowLog(const std::string& Msg) override;

   private:
    Schedule& owner_;
  };

  // The stored text of one of Profile's check boxes, "" when it cannot be read.
  std::string storedCheckBox(std::string_view checkBox) const;

  ScheduleListener* listener_ = nullptr;
  Relay relay_{*this};
  std::string type_, day_, date_, hour_, minutes_, ampm_, interval_, profile_;
};

}  // namespace pgv::engine
