// The classes of the engine library that the cleaners folder holds.

#include "engine/cleaners/AOL.h"
#include "engine/cleaners/FireFox.h"
#include "engine/cleaners/ICQ.h"
#include "engine/cleaners/IE.h"
#include "engine/cleaners/Misc_Functions.h"
#include "engine/cleaners/MSN.h"
#include "engine/cleaners/Netscape.h"
#include "engine/cleaners/Office.h"
#include "engine/cleaners/Opera.h"
#include "engine/cleaners/WinePrefix.h"
#include "engine/cleaners/YahooMessenger.h"
#include "engine/pgvx/ClassFactory.h"

namespace pgv::engine {

// Pairs each pgv interface with the engine class of the same name from this folder, eleven in all.
// A cleaner left off this list is not added to the factory.
void registerCleanersClasses(ClassFactory& factory) {
  factory.add<pgv::IE, IE>();
  factory.add<pgv::Netscape, Netscape>();
  factory.add<pgv::FireFox, FireFox>();
  factory.add<pgv::Opera, Opera>();
  factory.add<pgv::AOL, AOL>();
  factory.add<pgv::MSN, MSN>();
  factory.add<pgv::ICQ, ICQ>();
  factory.add<pgv::YahooMessenger, YahooMessenger>();
  factory.add<pgv::Misc_Functions, Misc_Functions>();
  factory.add<pgv::Office, Office>();
  factory.add<pgv::WinePrefix, WinePrefix>();
}

}  // namespace pgv::engine
