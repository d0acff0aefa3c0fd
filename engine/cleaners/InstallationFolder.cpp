// The installation-folder search of the messenger cleaners.

#include "engine/cleaners/InstallationFolder.h"

#include <cctype>
#include <vector>

#include "engine/api/EngineError.h"
#include "engine/cleaners/CleanerPaths.h"
#include "platform/Platform.h"

namespace pgv::engine {
namespace {

// Lowers each byte through unsigned char, so bytes above 127 never reach tolower as negative
// values. Only the folder names are lowered; the word is matched as given, so it has to be
// lower-case.
std::string lowerAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// If word is "icq" and the listing is ".", "..", "ICQLite", this returns the Windows drive
// followed by "\program files\ICQLite".
std::string searchInstallationFolder(const std::string& word, const std::string& source) {
  const std::string programFiles = windowsDrive() + "\\program files\\";
  std::vector<platform::FindEntry> entries;
  // If the safety check or the listing fails, the loop is skipped and the call falls through to
  // the same error as when nothing matches.
  if (safeToClean(programFiles + "*") &&
      platform::current().files().find(programFiles + "*", entries) == platform::status::Success) {
    for (const platform::FindEntry& entry : entries) {
      if (entry.name == "." || entry.name == "..") continue;
      if (lowerAscii(entry.name).find(word) != std::string::npos) return programFiles + entry.name;
    }
  }
  throw EngineError(76, source, "Path not found: no folder named like '" + word + "' in " + programFiles);
}

}  // namespace pgv::engine
