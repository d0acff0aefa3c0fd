#pragma once
// The shredder calls of the trace cleaners. Each acts only on a path that is safe to
// clean (CleanerPaths.h: a machine path with no link above it) and does nothing for
// any other, so a missing or damaged base never turns into "\cache" at a drive's root.

#include <optional>
#include <string>

#include "engine/api/Shredder.h"

namespace pgv::engine {

// FileShred on the file.
void shredFileAt(pgv::Shredder& sh, const std::optional<std::string>& file);

// FolderShred on the folder with the name filter, sub-folders included, no size limits:
// the selected files go; with contentsOnly every folder stays, otherwise the folder goes
// with everything in it.
void shredFolderAt(pgv::Shredder& sh, const std::optional<std::string>& folder, bool contentsOnly,
                   const std::string& extension = "*");

// DeleteFileA on the file, without shredding; the outcome is not reported.
void deleteFileAt(const std::optional<std::string>& file);

}  // namespace pgv::engine
