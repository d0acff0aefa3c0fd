// The connection presets of the ISB class.

#include "engine/tools/ISB.h"

#include <gtest/gtest.h>

namespace pgv::engine {
namespace {

TEST(ISB, SetTypeCopiesThePresetOfAKnownModeInAnyCaseAndLeavesOtherModesAlone) {
  Connectionsettings untouched;
  untouched.SYN = 3;
  untouched.MSS = 1;
  untouched.MTU = 2;
  untouched.RWIN = 8192;
  untouched.Ttl = 128;
  untouched.SKA = 7;
  untouched.SKAInterval = 9;
  untouched.NDI = 4;
  untouched.MSCPS1 = 5;
  untouched.ICMP = true;
  untouched.BlackHole = true;

  struct Case {
    const char* mode;
    std::int32_t mtu;  // 0: the record stays as it was
    std::int32_t mss;
  };
  const Case cases[] = {
      {"Dial", 576, 536}, {"dial", 576, 536},   {"CABLE", 1500, 1460}, {"Dsl", 1492, 1452},
      {"lan", 1500, 1460}, {"ISDN", 0, 0},      {"", 0, 0},            {"Dial ", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ISB isb;
    Connectionsettings record = untouched;
    EXPECT_TRUE(isb.SetType(record, c.mode).isEmpty());
    if (c.mtu == 0) {
      EXPECT_EQ(record, untouched);
      continue;
    }
    // Every field is the preset's: the rest of a preset is 0 and false.
    Connectionsettings expected;
    expected.MTU = c.mtu;
    expected.MSS = c.mss;
    EXPECT_EQ(record, expected);
    // RegistrySetting takes the record and changes nothing.
    EXPECT_TRUE(isb.RegistrySetting(record).isEmpty());
    EXPECT_EQ(record, expected);
  }
}

}  // namespace
}  // namespace pgv::engine
