// The ISB class.

#include "engine/tools/ISB.h"

#include "engine/services/TextHelpers.h"

namespace pgv::engine {
namespace {

// The name is kept in upper case because preset compares it with the upper-cased mode.
struct Preset {
  const char* name;  // upper case
  Connectionsettings settings;
};

// MTU and MSS of each connection type; every other figure is 0.
Connectionsettings figures(std::int32_t mtu, std::int32_t mss) {
  Connectionsettings settings;
  settings.MTU = mtu;
  settings.MSS = mss;
  return settings;
}

// CABLE and LAN hold the same figures; each name appears once, so the first match is the only one.
const Preset kPresets[] = {
    {"DIAL", figures(576, 536)},
    {"CABLE", figures(1500, 1460)},
    {"DSL", figures(1492, 1452)},
    {"LAN", figures(1500, 1460)},
};

}  // namespace

const Connectionsettings* ISB::preset(const std::string& mode) {
  // "dsl", "Dsl" and "DSL" all become "DSL". The pointer returned points into the static table, so
  // it stays valid for the life of the program.
  const std::string wanted = upperText(mode);
  for (const Preset& preset : kPresets) {
    if (wanted == preset.name) return &preset.settings;
  }
  return nullptr;
}

Variant ISB::SetType(Connectionsettings& i, const std::string& mode) {
  // An unknown mode leaves i as it was. The result is an empty Variant either way.
  if (const Connectionsettings* chosen = preset(mode)) i = *chosen;
  return {};
}

Variant ISB::RegistrySetting(const Connectionsettings&) { return {}; }

}  // namespace pgv::engine
