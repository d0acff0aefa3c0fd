// Which drives may be shredded whole.

#include "engine/services/DriveGuard.h"

#include <cctype>

namespace pgv::engine {
namespace {

char driveLetter(std::string_view path) {
  if (path.size() < 2 || path[1] != ':' || !std::isalpha(static_cast<unsigned char>(path[0]))) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
}

// True when the host folder of the drive is hostPath or one of the folders above it. Two
// letters may name one folder (a drive mapped onto another's folder), so the letter alone
// does not tell.
bool holdsHostPath(const std::string& driveHost, const std::string& hostPath) {
  if (driveHost.empty() || hostPath.empty()) return false;
  if (hostPath == driveHost) return true;
  const std::string asFolder = driveHost.back() == '/' || driveHost.back() == '\\' ? driveHost : driveHost + "/";
  return hostPath.compare(0, asFolder.size(), asFolder) == 0;
}

bool holds(platform::Files& files, char letter, const std::string& driveHost, const std::string& path) {
  return driveLetter(path) == letter || holdsHostPath(driveHost, files.hostPath(path));
}

}  // namespace

DriveRefusal driveShredRefusal(platform::Platform& platform, std::string_view root) {
  const char letter = driveLetter(root);
  if (letter == 0) return DriveRefusal::NotADrive;
  const std::string rootPath = std::string(1, letter) + ":\\";
  platform::Files& files = platform.files();
  const std::uint32_t type = files.driveType(rootPath);
  if (type != platform::drivetype::Fixed && type != platform::drivetype::Removable) return DriveRefusal::NotADrive;
  const std::string driveHost = files.hostPath(rootPath);
  if (holds(files, letter, driveHost, platform.system().windowsDirectory()) ||
      holds(files, letter, driveHost, platform.system().programFolder())) {
    return DriveRefusal::HoldsTheSystem;
  }
  return DriveRefusal::None;
}

}  // namespace pgv::engine
