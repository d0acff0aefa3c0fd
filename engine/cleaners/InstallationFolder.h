#pragma once
// Where a messenger is installed when the registry does not say: the first entry of the
// Windows drive's "\program files\" folder, in the order the file search lists it,
// whose lower-cased name contains a word ("icq", "yahoo").

#include <string>

namespace pgv::engine {

// The Windows drive, "\program files\" and the entry's name. Raises EngineError (76,
// path not found, from source) when nothing matches, when the folder cannot be listed,
// or when the Windows drive is not one of the machine's drives.
std::string searchInstallationFolder(const std::string& word, const std::string& source);

}  // namespace pgv::engine
