// The browser and messenger cleaners of the library.

#include "engine/pgvx/TraceCleanerClasses.h"

#include "engine/cleaners/AOL.h"
#include "engine/cleaners/FireFox.h"
#include "engine/cleaners/ICQ.h"
#include "engine/cleaners/MSN.h"
#include "engine/cleaners/Netscape.h"
#include "engine/cleaners/Opera.h"
#include "engine/cleaners/YahooMessenger.h"

namespace pgv::engine {

// Registers the seven browser and messenger cleaners in the order listed. Each is added as a pair
// of a type from the pgv namespace and the engine class of the same name. The function only adds
// to the factory and keeps no state of its own.
void registerBrowserAndMessengerCleaners(ClassFactory& factory) {
  factory.add<pgv::Netscape, Netscape>();
  factory.add<pgv::FireFox, FireFox>();
  factory.add<pgv::Opera, Opera>();
  factory.add<pgv::AOL, AOL>();
  factory.add<pgv::MSN, MSN>();
  factory.add<pgv::ICQ, ICQ>();
  factory.add<pgv::YahooMessenger, YahooMessenger>();
}

}  // namespace pgv::engine
