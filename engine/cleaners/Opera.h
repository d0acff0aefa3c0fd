#pragma once
// Opera: the traces in Opera's profile folder. See engine/api/Opera.h.

#include <optional>
#include <string>

#include "engine/api/Opera.h"
#include "engine/cleaners/LogRelay.h"

namespace pgv::engine {

class Opera : public pgv::Opera {
 public:
  // Fixes the profile folder for the system that runs.
  Opera();

  void setListener(LogListener* listener) override { relay_.setTarget(listener); }

  Variant CleanCache() override;
  Variant CleanCookies() override;
  Variant CleanHistory() override;

  // "" when the base of the profile folder was missing.
  const std::string& profileFolder() const { return profile_; }

 private:
  std::optional<std::string> inProfile(const char* suffix) const;

  LogRelay relay_;
  std::string profile_;
};

}  // namespace pgv::engine
