#pragma once
// Registration of the browser and messenger cleaners (Netscape, FireFox, Opera, AOL,
// MSN, ICQ, YahooMessenger).

#include "engine/pgvx/ClassFactory.h"

namespace pgv::engine {

void registerBrowserAndMessengerCleaners(ClassFactory& factory);

}  // namespace pgv::engine
