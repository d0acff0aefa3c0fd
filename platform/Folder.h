#pragma once
// An open folder: the entries of one folder, worked on by name. A tree walker opens each
// folder once and then lists, overwrites and deletes relative to it, so the path to the
// folder is looked up once rather than once per file, and a folder that is swapped for a
// link meanwhile is never entered: the walker keeps the folder it opened.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace pgv::platform {

class Folder {
 public:
  virtual ~Folder() = default;

  // The Windows path the folder was opened by ("C:\a", "D:\").
  virtual const std::string& path() const = 0;
  // Every entry but "." and "..", with its details, in the order find() gives them.
  [[nodiscard]] virtual Status list(std::vector<FindEntry>& entries) = 0;
  // A sub-folder by name. AccessDenied for a link (never followed) or anything that is not
  // a folder.
  [[nodiscard]] virtual Status openFolder(std::string_view name, std::unique_ptr<Folder>& folder) = 0;
  // A file by name, as Files::open with OpenMode::OverwriteExisting.
  [[nodiscard]] virtual Status openForOverwrite(std::string_view name, std::unique_ptr<FileHandle>& file) = 0;
  // As the Files calls of the same names, for an entry of this folder.
  [[nodiscard]] virtual Status setAttributes(std::string_view name, std::uint32_t attributes) = 0;
  [[nodiscard]] virtual Status deleteFile(std::string_view name) = 0;
  [[nodiscard]] virtual Status removeDirectory(std::string_view name) = 0;
};

// "C:\a" + "b" -> "C:\a\b"; "C:\" + "b" -> "C:\b".
std::string childPath(std::string_view folder, std::string_view name);

}  // namespace pgv::platform
