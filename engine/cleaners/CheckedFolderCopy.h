#pragma once
// A folder tree copied for a backup that something is about to destroy: every file is
// copied (overwriting what is there) and read back, so the caller deletes the original
// only when the copy is complete. Links are never followed: a link in the tree makes the
// copy incomplete.

#include <string>

namespace pgv::engine {

// Copies the tree at from into to (created as needed). True when every file and folder
// arrived with the same bytes; false and, in failure, the first path that did not.
bool copyTreeChecked(const std::string& from, const std::string& to, std::string& failure);

}  // namespace pgv::engine
