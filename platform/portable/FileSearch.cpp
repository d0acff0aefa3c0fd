// The Windows file search over a machine folder (portable backend). POSIX only.
//
// The machine folder resolves every folder component (without regard to case, never
// through the host-root drive); the last component is looked up directly when it is a
// plain name and found there, else compared with every entry of its folder the way
// FindFirstFileA compares (long and 8.3 names, wildcards, no case).

#include "platform/FileSearch.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "platform/Codepage.h"
#include "platform/portable/PortableFiles.h"
#include "platform/portable/Syscalls.h"

namespace pgv::platform {

using portable::syscalls;
namespace {

using portable::PortableFiles;

bool hasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// Wine shows a name that starts with a dot as hidden; the machine has no system files.
bool isOrdinaryFile(const std::string& folder, const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  struct stat st{};
  return syscalls().stat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Windows drops trailing dots and spaces from the last component of a plain name.
std::string trimmedName(std::string name) {
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  return name;
}

class PortableFileSearch : public FileSearch {
 public:
  explicit PortableFileSearch(Files& files) : files_(files) {}

  Status findOrdinaryFile(std::string_view pattern) override {
    if (pattern.rfind("\\\\", 0) == 0 || pattern.rfind("//", 0) == 0) return status::FileNotFound;
    const auto cut = pattern.find_last_of("\\/");
    if (cut == std::string_view::npos) return status::FileNotFound;
    const std::string_view folderPart = pattern.substr(0, cut + 1);
    const std::string mask(pattern.substr(cut + 1));
    if (mask.empty() || hasWildcard(folderPart)) return status::FileNotFound;
    const std::string folder = files_.hostPath(folderPart);
    struct stat st{};
    if (folder.empty() || syscalls().stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return status::FileNotFound;
    if (hasWildcard(mask)) return scan(folder, utf8ToUtf16(mask), true);
    const std::string name = trimmedName(mask);
    if (name.empty()) return status::FileNotFound;
    // The exact name answers at once; another letter case or an 8.3 alias needs the folder.
    struct stat exact{};
    if (syscalls().lstat((folder + "/" + name).c_str(), &exact) == 0) {
      return isOrdinaryFile(folder, name) ? status::Success : status::FileNotFound;
    }
    return scan(folder, utf8ToUtf16(name), false);
  }

 private:
  static Status scan(const std::string& folder, const std::u16string& mask, bool wildcards) {
    DIR* dir = syscalls().opendir(folder.c_str());
    if (!dir) return status::FileNotFound;
    // Only a name with a tilde can equal an 8.3 alias.
    const bool aliases = wildcards || mask.find(u'~') != std::u16string::npos;
    Status result = status::FileNotFound;
    while (dirent* entry = syscalls().readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (!matches(name, mask, wildcards, aliases) || !isOrdinaryFile(folder, name)) continue;
      result = status::Success;
      break;
    }
    syscalls().closedir(dir);
    return result;
  }

  static bool matches(const std::string& name, const std::u16string& mask, bool wildcards, bool aliases) {
    const std::u16string name16 = utf8ToUtf16(name);
    if (wildcards ? PortableFiles::matchMask(name16, mask) : compareNoCase(name16, mask) == 0) return true;
    if (!aliases) return false;
    const std::string alias = PortableFiles::shortName(name);
    if (alias.empty()) return false;
    const std::u16string alias16 = utf8ToUtf16(alias);
    return wildcards ? PortableFiles::matchMask(alias16, mask) : compareNoCase(alias16, mask) == 0;
  }

  Files& files_;
};

}  // namespace

std::unique_ptr<FileSearch> openFileSearch(Files& files) { return std::make_unique<PortableFileSearch>(files); }

}  // namespace pgv::platform
