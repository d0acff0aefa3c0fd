#pragma once
// FireFox: the traces of the first Firefox profile. See engine/api/FireFox.h.

#include <optional>
#include <string>

#include "engine/api/FireFox.h"
#include "engine/cleaners/LogRelay.h"

namespace pgv::engine {

class FireFox : public pgv::FireFox {
 public:
  // Finds the profile folder and derives the paths of the profile files.
  FireFox();

  void setListener(LogListener* listener) override { relay_.setTarget(listener); }

  Variant Delete_History() override;
  Variant Delete_Cache() override;
  Variant Delete_Bookmarks() override;
  Variant Delete_Cookies() override;

  // "" when no profile was found.
  const std::string& profileFolder() const { return profile_; }

 private:
  std::optional<std::string> inProfile(const char* suffix) const;

  LogRelay relay_;
  std::string profile_;
};

}  // namespace pgv::engine
