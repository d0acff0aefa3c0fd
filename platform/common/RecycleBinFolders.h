#pragma once
// The bin folders at the root of each fixed drive ("RECYCLER" of Windows 2000 and XP,
// "Recycled" of Windows 9x, "$Recycle.Bin" of later Windows) and the files they hold,
// walked through the Files interface: shared by both backends, so that the machine
// folder and Windows list a bin by the same rules.
//
// A bin that is a link is not entered; a link inside a bin is one file (no size), never
// followed; the per-user bins ("S-1-5-..." folders) and the "desktop.ini" of a bin or a
// per-user bin are the bin's own and not listed. A folder that was deleted into a bin is
// listed as the files below it.

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/RecycleBins.h"

namespace pgv::platform {

// Whether a bin's index file ("INFO2", "INFO") goes with the content (the machine
// folder empties it away) or stays (the shell empties a bin and keeps its index).
enum class BinIndex { Listed, Kept };

// The bin folders of every fixed drive that Files reports (never the host's root).
std::vector<std::string> recycleBinFolders(Files& files);

// Appends the files of one bin folder. A folder that cannot be read adds nothing.
void listRecycleBin(Files& files, const std::string& bin, BinIndex index, std::vector<RecycledItem>& items);

// Per-user bins are named after the user's SID.
bool isPerUserBin(const std::string& name);
// Explorer shows a folder as a bin because of its desktop.ini.
bool isBinMarker(const std::string& name);

}  // namespace pgv::platform
