#pragma once
// An open folder of a machine folder: a folder descriptor, and every call relative to it
// (openat, unlinkat, fstatat) without following a link in the name.

#include <memory>
#include <string>

#include "platform/Folder.h"

namespace pgv::platform::portable {

// Opens the host folder host (the folder itself never through a link) as the folder
// with the Windows path windowsPath.
[[nodiscard]] Status openHostFolder(const std::string& host, std::string windowsPath, std::unique_ptr<Folder>& folder);

}  // namespace pgv::platform::portable
