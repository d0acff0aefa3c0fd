#pragma once
// Passes the ShowLog events of a cleaner's shredder and registry object on, unchanged,
// as the cleaner's own ShowLog.

#include <string>

#include "engine/api/Shredder.h"

namespace pgv::engine {

class LogRelay final : public ShredderListener {
 public:
  void setTarget(LogListener* target) { target_ = target; }
  void ShowLog(const std::string& Msg) override {
    if (target_) target_->ShowLog(Msg);
  }

 private:
  LogListener* target_ = nullptr;
};

}  // namespace pgv::engine
