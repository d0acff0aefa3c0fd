#pragma once
// Win32 backend only: links of the host's file system seen through Wine.
//
// Under Wine a Unix symbolic link is no reparse point: a link to a file shows as its
// target, and deleting the link, removing a link to a folder, or setting the attributes
// of a link reaches the target instead of the link (observed with Wine 8: DeleteFileA on a
// link to a file deletes the file it points at, RemoveDirectoryA on a link to an empty
// folder removes that folder). A path whose file or folder lies elsewhere than the path
// says (its final path is not its folder's final path and its own name) is reached
// through such a link, and nothing destructive is done to it.

#include <string_view>

namespace pgv::platform::win32 {

// Whether the program runs under Wine (kernel32 exports wine_get_unix_file_name).
bool runsUnderWine();

// Under Wine: whether the file or folder at path is reached through a link, so that
// changing it would change what the link points at. False on Windows, where links are
// reparse points and seen as such, and for a path that does not open.
bool reachedThroughHostLink(std::string_view path);

}  // namespace pgv::platform::win32
