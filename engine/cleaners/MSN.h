#pragma once
// MSN: MSN Messenger's received files and account settings. See engine/api/MSN.h.

#include "engine/api/MSN.h"
#include "engine/cleaners/LogRelay.h"

namespace pgv::engine {

class MSN : public pgv::MSN {
 public:
  void setListener(LogListener* listener) override { relay_.setTarget(listener); }

  std::int32_t CleanMSNAccountSettings() override;
  std::int32_t CleanMSNRecivedFolder() override;

 private:
  LogRelay relay_;
};

}  // namespace pgv::engine
