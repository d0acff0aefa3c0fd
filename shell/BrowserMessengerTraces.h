#pragma once
// The demo traces of the Netscape, Firefox, Opera, AOL, MSN Messenger, ICQ and Yahoo
// Messenger pages: each program installed the way the start-up detection recognises it,
// with files and registry items for every option of its page to find.

#include "platform/Platform.h"

namespace pgv::shell {

void seedBrowserAndMessengerTraces(platform::Platform& platform);

}  // namespace pgv::shell
