// AOL: both versions' temporary and download folders in the root of the Windows drive.

#include "engine/cleaners/AOL.h"

#include "engine/cleaners/CleanerPaths.h"
#include "engine/cleaners/CleanerShred.h"
#include "engine/services/System.h"
#include "engine/shredder/Shredder.h"

namespace pgv::engine {
namespace {

constexpr const char* kTempFolders[2] = {"\\America Online 5.0\\AOLTEMP", "\\America Online 6.0\\AOLTEMP"};
constexpr const char* kDownloadFolders[2] = {"\\America Online 5.0\\download", "\\America Online 6.0\\download"};

}  // namespace

AOL::AOL() : windowsDirectory_(System().getWDirectory()) {}

void AOL::cleanFolders(const char* const (&suffixes)[2]) {
  Shredder sh;
  sh.setListener(&relay_);
  // The drive letter and colon; anything else is no drive, and the suffix alone no path.
  const std::string drive = windowsDirectory_.substr(0, 2);
  for (const char* suffix : suffixes) {
    if (drive.size() == 2 && drive[1] == ':') shredFolderAt(sh, pathUnder(drive, suffix), true);
  }
}

Variant AOL::CleanAOLTemp() {
  cleanFolders(kTempFolders);
  return {};
}

std::int32_t AOL::CleanAOLDownloads() {
  cleanFolders(kDownloadFolders);
  return 0;
}

}  // namespace pgv::engine
