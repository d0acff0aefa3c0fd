// Shared pieces of the Wine prefix search and its state (size, last use, in use).

#include "platform/portable/PrefixSearch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/portable/WineServer.h"
#include "platform/portable/Syscalls.h"

namespace fs = std::filesystem;

namespace pgv::platform {

using portable::syscalls;
namespace {

// Steam's app manifests and libraryfolders.vdf, Lutris' and Bottles' records are a few
// kilobytes; anything far larger is not such a record.
constexpr std::uintmax_t kMaxManagerFile = 4u << 20;

// stat follows links, so a link to a regular file counts, and any stat error gives false.
bool isRegularFile(const std::string& path) {
  struct stat st {};
  return syscalls().stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const std::string& path) {
  struct stat st {};
  return syscalls().stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The newest modification time, in Unix seconds, of the three registry files; a prefix where none
// of them can be stat'ed gives 0.
std::int64_t lastUse(const std::string& prefix) {
  std::int64_t newest = 0;
  for (const char* hive : {"/system.reg", "/user.reg", "/userdef.reg"}) {
    struct stat st {};
    if (syscalls().stat((prefix + hive).c_str(), &st) == 0 && st.st_mtime > newest) newest = st.st_mtime;
  }
  return newest;
}

// The bytes of the files below the folder; links are neither followed nor counted by
// what they point at, so dosdevices' links to "/" add nothing.
std::uint64_t treeSize(const std::string& folder) {
  std::uint64_t total = 0;
  std::error_code ec;
  // Folders without permission are skipped; any other error, at the start or while stepping, ends
  // the walk and returns the bytes counted so far.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
    std::error_code statError;
    // symlink_status does not follow a link, so a link to a file is not a regular file here.
    const fs::file_status status = it->symlink_status(statError);
    if (!statError && fs::is_regular_file(status)) {
      const auto size = it->file_size(statError);
      if (!statError) total += size;
    }
  }
  return total;
}

// Proton holds an flock on "pfx.lock" beside "pfx" while it runs the game.
bool protonLockHeld(const std::string& prefix) {
  const fs::path pfx(prefix);
  if (pfx.filename() != "pfx") return false;
  const std::string lockFile = (pfx.parent_path() / "pfx.lock").string();
  // O_NOFOLLOW makes a link named pfx.lock fail to open; that, like a missing lock file, gives
  // false.
  const int fd = syscalls().open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0);
  if (fd < 0) return false;
  // A shared, non-blocking flock fails with EWOULDBLOCK only while another descriptor holds the
  // lock exclusively; when this call gets the lock, it gives it back at once.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (!held) ::flock(fd, LOCK_UN);
  syscalls().close(fd);
  return held;
}

}  // namespace

bool winePrefixInUse(const std::string& path) { return wineServerRunning(path) || protonLockHeld(path); }

bool isWinePrefix(const std::string& path) {
  return !path.empty() && isRegularFile(path + "/system.reg") && isRegularFile(path + "/user.reg") &&
         isFolder(path + "/drive_c");
}

void PrefixCollector::add(FoundPrefix prefix) {
  // Checked first, so a folder that is not a prefix is never resolved or recorded in seen_.
  if (!isWinePrefix(prefix.path)) return;
  std::error_code ec;
  const std::string resolved = fs::canonical(prefix.path, ec).string();
  // A prefix reached through a link and through its real path is listed once, under the path seen
  // first; a folder that cannot be resolved is dropped.
  if (ec || !seen_.insert(resolved).second) return;
  prefix.lastUsedUnix = lastUse(prefix.path);
  prefix.sizeBytes = treeSize(prefix.path);
  prefix.inUse = winePrefixInUse(prefix.path);
  scan_.prefixes.push_back(std::move(prefix));
}

std::optional<std::string> readManagerFile(const std::string& path, PrefixCollector& collector) {
  std::error_code ec;
  // A missing path, a folder or an error here gives nullopt with no report.
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  const auto size = fs::file_size(path, ec);
  // kMaxManagerFile is 4 << 20 = 4194304 bytes, so a file of 4194305 bytes is reported as too
  // large.
  if (ec || size > kMaxManagerFile) {
    collector.problem(path, ec ? "cannot be read" : "too large for such a file");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) {
    collector.problem(path, "cannot be read");
    return std::nullopt;
  }
  return text.str();
}

std::string expandHome(const std::string& path, const std::string& home) {
  // "~" gives home and "~/games" gives home + "/games"; "$HOME/x" keeps the slash after the five
  // characters of "$HOME", giving home + "/x".
  if (path == "~" || path.rfind("~/", 0) == 0) return home + path.substr(1);
  if (path == "$HOME" || path.rfind("$HOME/", 0) == 0) return home + path.substr(5);
  // Anything else that does not start with '/', such as "~user/x" or "games", gives "".
  if (path.empty() || path[0] != '/') return {};
  return path;
}

std::set<std::string> subFolders(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    // is_directory follows links, so a link to a folder is listed; an entry whose type cannot be
    // read is left out and the loop goes on.
    if (it->is_directory(typeError)) names.insert(it->path().filename().string());
  }
  return names;
}

}  // namespace pgv::platform
