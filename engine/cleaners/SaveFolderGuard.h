#pragma once
// A folder that a cleaner removes whole, with everything in it, because an application
// keeps only its own files there (ICQ Lite's received files). The application's
// setting may name any folder, though: the desktop, the documents folder, a drive's
// program folder. Such a folder is never removed whole.

#include <string>

namespace pgv::engine {

// True when folder is, or lies above, one of the user's or the machine's shell folders
// (every value of the Shell Folders keys of HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE),
// the Windows directory or the program-files folder. Letter case and trailing
// separators do not matter.
bool holdsUserFolders(const std::string& folder);

}  // namespace pgv::engine
