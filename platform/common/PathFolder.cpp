// The path-based open folder: every call names the entry by its full path. Backends that
// cannot hold a folder open (or need not) get this from Files::openFolder.

#include "platform/Folder.h"

namespace pgv::platform {
namespace {

bool isDotEntry(const std::string& name) { return name == "." || name == ".."; }

bool isReparsePoint(const FindEntry& info) { return (info.attributes & attr::ReparsePoint) != 0; }
bool isDirectory(const FindEntry& info) { return (info.attributes & attr::Directory) != 0; }

class PathFolder : public Folder {
 public:
  PathFolder(Files& files, std::string path) : files_(files), path_(std::move(path)) {}

  const std::string& path() const override { return path_; }

  Status list(std::vector<FindEntry>& entries) override {
    entries.clear();
    std::vector<FindEntry> found;
    const Status s = files_.find(childPath(path_, "*"), found);
    if (s != status::Success && s != status::FileNotFound) return s;
    for (FindEntry& entry : found) {
      if (!isDotEntry(entry.name)) entries.push_back(std::move(entry));
    }
    return status::Success;
  }
  Status openFolder(std::string_view name, std::unique_ptr<Folder>& folder) override {
    return files_.openFolder(child(name), folder);
  }
  Status openForOverwrite(std::string_view name, std::unique_ptr<FileHandle>& file) override {
    return files_.open(child(name), OpenMode::OverwriteExisting, file);
  }
  Status setAttributes(std::string_view name, std::uint32_t attributes) override {
    return files_.setAttributes(child(name), attributes);
  }
  Status deleteFile(std::string_view name) override { return files_.deleteFile(child(name)); }
  Status removeDirectory(std::string_view name) override { return files_.removeDirectory(child(name)); }

 private:
  // The path of an entry, made in one buffer that every call reuses (Files keeps no path
  // it is given): a walk of many files makes no new string for each.
  std::string_view child(std::string_view name) {
    if (childPath_.empty()) childPath_ = childPath(path_, "");
    childPath_.resize(folderLength());
    childPath_ += name;
    return childPath_;
  }
  std::size_t folderLength() const {
    return path_.empty() || path_.back() == '\\' || path_.back() == '/' ? path_.size() : path_.size() + 1;
  }

  Files& files_;
  std::string path_;
  std::string childPath_;
};

}  // namespace

std::string childPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += name;
  return path;
}

Status Files::openFolder(std::string_view path, std::unique_ptr<Folder>& folder) {
  FindEntry info;
  if (const Status s = fileInfo(path, info); s != status::Success) return s;
  if (isReparsePoint(info) || !isDirectory(info)) return status::AccessDenied;
  folder = std::make_unique<PathFolder>(*this, std::string(path));
  return status::Success;
}

}  // namespace pgv::platform
