// The shredder calls of the trace cleaners.

#include "engine/cleaners/CleanerShred.h"

#include "engine/cleaners/CleanerPaths.h"
#include "platform/Platform.h"

namespace pgv::engine {

// Each helper checks safeToClean itself, so a caller may pass the nullopt that pathUnder gives for
// a bad base. Nothing is done then.
void shredFileAt(pgv::Shredder& sh, const std::optional<std::string>& file) {
  if (safeToClean(file)) sh.FileShred(*file);
}

void shredFolderAt(pgv::Shredder& sh, const std::optional<std::string>& folder, bool contentsOnly,
                   const std::string& extension) {
  // The last three arguments take sub-folders and set no size limits.
  if (safeToClean(folder)) sh.FolderShred(*folder, contentsOnly, extension, true, 0, 0);
}

void deleteFileAt(const std::optional<std::string>& file) {
  if (!safeToClean(file)) return;
  // A failed delete is discarded and not reported.
  [[maybe_unused]] const platform::Status ignored = platform::current().files().deleteFile(*file);
}

}  // namespace pgv::engine
