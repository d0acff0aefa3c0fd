#pragma once
// The bin folders at the root of each fixed drive ("RECYCLER" of Windows 2000 and XP,
// "Recycled" of Windows 9x, "$Recycle.Bin" of later Windows), their files and their
// emptying, through the Files interface: shared by both backends, so that the list of a
// bin and its emptying follow one set of rules and cannot disagree.
//
// A bin that is a link is not entered; a link inside a bin is one file (no size), removed
// as a link and never followed; the per-user bins ("S-1-5-..." folders) and the
// "desktop.ini" of a bin or of a per-user bin are the bin's own, neither listed nor
// removed. A folder deleted into a bin is listed as the files below it and removed whole.

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/RecycleBins.h"
#include "platform/Status.h"

namespace pgv::platform {

struct BinRules {
  // Whether a bin's index file ("INFO2", "INFO") goes with the content (the machine
  // folder's bins) or stays, as the shell keeps it when it empties a bin.
  bool indexStays = false;
  // Only this user's per-user bins when set (the SID as text): the shell empties the
  // bins of the user it runs for, not those of the other users.
  std::string userSid;
};

// The bin folders of every fixed drive that Files reports (never the host's root).
std::vector<std::string> recycleBinFolders(Files& files);

// Appends the files of one bin folder. A folder that cannot be read adds nothing.
void listRecycleBin(Files& files, const std::string& bin, const BinRules& rules, std::vector<RecycledItem>& items);

// Removes what listRecycleBin() names, and the folders it lies in below the bin. The
// first failure, after everything has been tried.
[[nodiscard]] Status emptyRecycleBin(Files& files, const std::string& bin, const BinRules& rules);

}  // namespace pgv::platform
