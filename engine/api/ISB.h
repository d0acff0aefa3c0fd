#pragma once
// The ISB class of the engine library: the TCP/IP figures that suit a kind of internet
// connection. It only describes them; nothing here changes the network configuration.

#include <cstdint>
#include <string>

#include "engine/api/ClassIds.h"
#include "engine/api/EngineObject.h"
#include "engine/api/Variant.h"

namespace pgv {

// The figures of one connection type, in this order.
struct Connectionsettings {
  std::int16_t SYN = 0;
  std::int32_t MSS = 0;          // maximum segment size, bytes
  std::int32_t MTU = 0;          // maximum transmission unit, bytes
  std::int32_t RWIN = 0;         // receive window, bytes
  std::int32_t Ttl = 0;          // time to live, hops
  std::int32_t SKA = 0;          // keep-alive time, milliseconds
  std::int32_t SKAInterval = 0;  // keep-alive interval, milliseconds
  std::int32_t NDI = 0;
  std::int32_t MSCPS1 = 0;
  bool ICMP = false;
  bool BlackHole = false;

  bool operator==(const Connectionsettings&) const = default;
};

class ISB : public EngineObject {
 public:
  static constexpr const ClassId& kClassId = classid::ISB;

  // Copies the preset of mode ("Dial", "Cable", "Dsl" or "Lan", any letter case) into i,
  // every field; any other mode leaves i as it is.
  virtual Variant SetType(Connectionsettings& i, const std::string& mode) = 0;
  // Accepts a record and changes nothing: the figures are shown, never applied.
  virtual Variant RegistrySetting(const Connectionsettings& iboster) = 0;
};

}  // namespace pgv
