#pragma once
// The ISB class: the connection presets.

#include "engine/api/ISB.h"

namespace pgv::engine {

class ISB : public pgv::ISB {
 public:
  Variant SetType(Connectionsettings& i, const std::string& mode) override;
  Variant RegistrySetting(const Connectionsettings& iboster) override;

  // The preset of a stored connection name ("Dial", "Cable", "Dsl", "Lan"; any letter
  // case), or nullptr for any other name.
  static const Connectionsettings* preset(const std::string& mode);
};

}  // namespace pgv::engine
