// Windows paths over a machine folder (portable backend). POSIX only.

#include "platform/portable/MachineFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <system_error>

#include "platform/Codepage.h"
#include "platform/portable/Syscalls.h"

namespace pgv::platform::portable {
namespace {

bool exists(const std::string& path) {
  struct stat st{};
  return syscalls().lstat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st{};
  return syscalls().stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string realPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (!::realpath(path.c_str(), buffer)) return {};
  return buffer;
}

// The existing entry of folder whose name equals name without regard to case.
std::string findNoCase(const std::string& folder, const std::string& name) {
  DIR* dir = syscalls().opendir(folder.c_str());
  if (!dir) return {};
  const std::u16string wanted = utf8ToUtf16(name);
  std::string found;
  while (dirent* entry = syscalls().readdir(dir)) {
    if (compareNoCase(utf8ToUtf16(entry->d_name), wanted) == 0) {
      found = entry->d_name;
      break;
    }
  }
  syscalls().closedir(dir);
  return found;
}

// Windows drops trailing dots and spaces from a path component.
std::string trimComponent(std::string part) {
  if (part == "." || part == "..") return part;
  while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.pop_back();
  return part;
}

}  // namespace

MachineFolder::MachineFolder(std::string root) : root_(std::move(root)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

bool MachineFolder::splitWindowsPath(std::string_view path, char& drive, std::vector<std::string>& parts) {
  if (path.size() < 2 || path[1] != ':' || !std::isalpha(static_cast<unsigned char>(path[0]))) return false;
  drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  parts.clear();
  std::string current;
  auto flush = [&] {
    std::string part = trimComponent(current);
    current.clear();
    if (part.empty() || part == ".") return;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      return;
    }
    parts.push_back(std::move(part));
  };
  for (std::size_t i = 2; i < path.size(); ++i) {
    const char c = path[i];
    if (c == '\\' || c == '/') flush();
    else current += c;
  }
  flush();
  return true;
}

std::string MachineFolder::driveFolder(char letter) const {
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  if (lower < 'a' || lower > 'z') return {};
  const std::string link = root_ + "/dosdevices/" + std::string(1, lower) + ":";
  struct stat st{};
  if (syscalls().lstat(link.c_str(), &st) != 0) return {};
  std::string target;
  {
    const std::lock_guard<std::mutex> lock(linksLock_);
    DriveLink& seen = links_[static_cast<std::size_t>(lower - 'a')];
    if (seen.known && seen.device == st.st_dev && seen.inode == st.st_ino && seen.changed.tv_sec == st.st_ctim.tv_sec &&
        seen.changed.tv_nsec == st.st_ctim.tv_nsec) {
      target = seen.target;
      // What the link led to may itself have been swapped for a link since: then again.
      struct stat folder{};
      if (!target.empty() && (syscalls().lstat(target.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))) {
        target = realPath(link);
        seen.target = target;
      } else if (!target.empty() && target != "/") {
        return target;  // a folder itself, not a link: no second look needed
      }
    } else {
      target = realPath(link);
      seen = DriveLink{true, st.st_dev, st.st_ino, st.st_ctim, target};
    }
  }
  if (target.empty() || target == "/" || !isDirectory(target)) return {};
  return target;
}

std::vector<char> MachineFolder::driveLetters() const {
  // One listing of dosdevices instead of a look for each of the 26 letters: only the
  // links that are there are resolved.
  std::array<bool, 26> present{};
  DIR* dir = syscalls().opendir((root_ + "/dosdevices").c_str());
  if (!dir) return {};
  while (dirent* entry = syscalls().readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() != 2 || name[1] != ':') continue;
    const int lower = std::tolower(static_cast<unsigned char>(name[0]));
    if (lower >= 'a' && lower <= 'z') present[static_cast<std::size_t>(lower - 'a')] = true;
  }
  syscalls().closedir(dir);
  std::vector<char> letters;
  for (char c = 'a'; c <= 'z'; ++c) {
    if (present[static_cast<std::size_t>(c - 'a')] && !driveFolder(c).empty()) {
      letters.push_back(static_cast<char>(std::toupper(c)));
    }
  }
  return letters;
}

// The component of a path inside an existing host folder: the name as spelled when it
// exists, else an entry that matches it without regard to case, else the name as spelled
// (a file or folder not made yet).
std::string MachineFolder::entryIn(const std::string& folder, const std::string& name) {
  std::string candidate = folder + "/" + name;
  if (exists(candidate)) return candidate;
  const std::string match = findNoCase(folder, name);
  return match.empty() ? candidate : folder + "/" + match;
}

bool MachineFolder::walkFolders(const std::string& driveFolder, const std::vector<std::string>& parts,
                                std::string& folder) {
  std::string path = driveFolder;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string candidate = path + "/" + parts[i];
    // A folder on the way that exists as spelled: one look at it.
    if (!isDirectory(candidate)) {
      if (!exists(candidate)) {
        const std::string match = findNoCase(path, parts[i]);
        if (match.empty()) return false;
        candidate = path + "/" + match;
      }
      if (!isDirectory(candidate)) return false;
    }
    path = std::move(candidate);
  }
  folder = std::move(path);
  return true;
}

// Most paths name folders that exist as spelled: then one look at the last folder on the
// way tells that every folder above it exists too. A folder reached through names in
// another case ("temp" for "Temp", as cleaners spell it) is remembered: the next time,
// one look tells that it is still a folder.
bool MachineFolder::hostFolderOf(const std::string& driveFolder, const std::vector<std::string>& parts,
                                 std::string& folder) const {
  std::string spelled = driveFolder;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    spelled += '/';
    spelled += parts[i];
  }
  if (parts.size() < 2 || isDirectory(spelled)) {
    folder = std::move(spelled);
    return true;
  }
  // By the drive's folder as it is now: a drive pointed elsewhere remembers nothing.
  std::string key = driveFolder;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    key += '\\';
    key += parts[i];
  }
  {
    const std::lock_guard<std::mutex> lock(foldersLock_);
    if (const auto found = foldersFound_.find(key); found != foldersFound_.end() && isDirectory(found->second)) {
      folder = found->second;
      return true;
    }
  }
  if (!walkFolders(driveFolder, parts, folder)) return false;
  const std::lock_guard<std::mutex> lock(foldersLock_);
  // Bounded: a long session walks many trees.
  if (foldersFound_.size() >= kFoldersRemembered) foldersFound_.clear();
  foldersFound_[key] = folder;
  return true;
}

Status MachineFolder::resolve(std::string_view windowsPath, std::string& hostPath) const {
  if (windowsPath.size() >= 2 && (windowsPath[0] == '\\' || windowsPath[0] == '/') &&
      (windowsPath[1] == '\\' || windowsPath[1] == '/')) {
    return status::BadNetPath;
  }
  char drive = 0;
  std::vector<std::string> parts;
  if (!splitWindowsPath(windowsPath, drive, parts)) return status::InvalidName;
  const std::string root = driveFolder(drive);
  if (root.empty()) return status::PathNotFound;
  if (parts.empty()) {
    hostPath = root;
    return status::Success;
  }
  std::string folder;
  if (!hostFolderOf(root, parts, folder)) return status::PathNotFound;
  hostPath = entryIn(folder, parts.back());
  return status::Success;
}

bool MachineFolder::holdsMachine(const std::string& dir) {
  return exists(dir + "/system.reg") || exists(dir + "/user.reg");
}

Status MachineFolder::createLayout(const std::string& dir, std::string& error) {
  if (dir.empty()) {
    error = "no machine folder given";
    return status::InvalidName;
  }
  struct stat st{};
  if (syscalls().stat(dir.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) {
      error = "'" + dir + "' exists and is not a folder";
      return status::AlreadyExists;
    }
  } else if (syscalls().mkdir(dir.c_str(), 0755) != 0) {
    error = "cannot create the machine folder '" + dir + "': " + std::generic_category().message(errno);
    return status::PathNotFound;
  }
  if (::access(dir.c_str(), W_OK) != 0) {
    error = "the machine folder '" + dir + "' is not writable";
    return status::AccessDenied;
  }
  const std::string driveC = dir + "/drive_c";
  const std::string dosdevices = dir + "/dosdevices";
  for (const std::string& folder : {driveC, dosdevices}) {
    if (syscalls().mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
      error = "cannot create '" + folder + "': " + std::generic_category().message(errno);
      return status::AccessDenied;
    }
  }
  const std::pair<const char*, const char*> links[] = {{"c:", "../drive_c"}, {"z:", "/"}};
  for (const auto& [name, target] : links) {
    const std::string link = dosdevices + "/" + name;
    if (!exists(link) && syscalls().symlink(target, link.c_str()) != 0) {
      error = "cannot create '" + link + "': " + std::generic_category().message(errno);
      return status::AccessDenied;
    }
  }
  return status::Success;
}

}  // namespace pgv::platform::portable
