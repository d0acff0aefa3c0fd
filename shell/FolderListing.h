#pragma once
// What the skin's own file and folder pickers may browse: the machine's drives and the
// folders and files in them, as the program sees them.

#include <string>

#include "platform/Platform.h"
#include "platform/skin/JsonSkinHost.h"

namespace pgv::shell {

// The listing of a Windows folder ("C:\Data" or "C:\Data\"); "" lists the drives. Names
// come sorted without regard to letter case. A link is listed as neither folder nor
// file, so that the pickers never lead out of the folder shown; the drive that maps to
// the host's root never appears, since the platform does not report it.
platform::skin::FolderListing listFolder(platform::Platform& platform, const std::string& path);

}  // namespace pgv::shell
