/*
 * Declares the Yahoo Messenger cleaner, whose operations pass registry events to the listener
 * through relay_; CleanYahooPager also records the folder and log path the getters return.
 */
#pragma once
// YahooMessenger: Yahoo Messenger's pager log and stored profiles. See
// engine/api/YahooMessenger.h.

#include <string>

#include "engine/api/YahooMessenger.h"
#include "engine/cleaners/LogRelay.h"

namespace pgv::engine {

class YahooMessenger : public pgv::YahooMessenger {
 public:
  void setListener(LogListener* listener) override { relay_.setTarget(listener); }

  Variant CleanYahooPager() override;
  Variant CleanYahooProfiles() override;

  // Both getters return empty text until CleanYahooPager has run on this object.
  std::string InstallationFolder() override { return installationFolder_; }
  std::string PagerLogPath() override { return pagerLog_; }

 private:
  LogRelay relay_;
  std::string installationFolder_;
  std::string pagerLog_;
};

}  // namespace pgv::engine
