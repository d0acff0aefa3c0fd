// The hive's storage and edits, and the file side of loading and saving: reading a
// registry file line by line and replacing it atomically. Portable backend: POSIX only.

#include "platform/portable/RegistryHive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/Codepage.h"
#include "platform/portable/RegistryText.h"
#include "platform/portable/Syscalls.h"

namespace pgv::platform {

using portable::syscalls;
namespace {

// Items over a quarter of a block, 16 KiB, get a block of their own in allocate.
constexpr std::size_t kArenaBlock = 64 * 1024;
// FileLines starts with a buffer of this size and doubles it when pending bytes fill it.
constexpr std::size_t kReadChunk = 64 * 1024;

// ASCII letters fold by adding 32 without calling foldCase; all other units go to foldCase.
inline char16_t foldName(char16_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : c;
  return foldCase(c);
}

template <typename Item, typename NameOf>
std::size_t lowerBound(const std::vector<Item>& items, std::u16string_view name, NameOf nameOf, bool& found) {
  std::size_t low = 0;
  std::size_t high = items.size();
  // Files list names in order, so a lookup while loading usually lands at the end.
  if (high > 0) {
    const int last = compareRegistryNames(nameOf(items[high - 1]), name);
    if (last < 0) {
      found = false;
      return high;
    }
    if (last == 0) {
      found = true;
      return high - 1;
    }
  }
  while (low < high) {
    const std::size_t mid = (low + high) / 2;
    const int c = compareRegistryNames(nameOf(items[mid]), name);
    if (c == 0) {
      found = true;
      return mid;
    }
    if (c < 0) low = mid + 1;
    else high = mid;
  }
  found = false;
  return low;
}

std::string errnoText(int error) { return std::strerror(error); }

// Disk space and quota errors give DiskFull, permission and read-only errors AccessDenied, a
// missing path PathNotFound, and anything else RegistryIo.
Status statusFromErrno(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return status::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return status::AccessDenied;
    case ENOENT: return status::PathNotFound;
    default: return status::RegistryIo;
  }
}

// "user.reg" gives ".", "/user.reg" gives "/" and "/p/user.reg" gives "/p".
std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a save must replace: the target of a symbolic link (which need not exist
// yet), else the path itself.
std::string saveTarget(const std::string& path) {
  struct stat st {};
  if (syscalls().lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  // realpath resolves every link when the target exists. Otherwise one readlink gives the link's
  // text, and a relative one is joined to the link's folder: "/p/user.reg" pointing to
  // "../s/user.reg" gives "/p/../s/user.reg". The link itself is kept in place.
  if (::realpath(path.c_str(), resolved)) return resolved;
  const ssize_t n = syscalls().readlink(path.c_str(), resolved, sizeof resolved - 1);
  if (n <= 0) return path;
  const std::string target(resolved, static_cast<std::size_t>(n));
  return target.front() == '/' ? target : folderOf(path) + "/" + target;
}

}  // namespace

std::uint64_t currentFileTime() {
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  // Windows file times count 100-nanosecond ticks, so nanoseconds since the Unix epoch are divided
  // by 100 and shifted by kTicks1601To1970.
  const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
  return kTicks1601To1970 + static_cast<std::uint64_t>(ticks);
}

// Units are compared after foldName, so "Key" equals "KEY". When one name is a prefix of the
// other, the shorter sorts first: "ab" before "abc".
int compareRegistryNames(std::u16string_view a, std::u16string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = foldName(a[i]);
    const char16_t y = foldName(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// index receives the insertion point even when the name is absent; addSubkey uses it to keep
// subkeys sorted.
RegistryKey* RegistryKey::findSubkey(std::u16string_view subkeyName, std::size_t* index) const {
  bool found = false;
  const std::size_t at =
      lowerBound(subkeys, subkeyName, [](const RegistryKey* k) { return k->nameView(); }, found);
  if (index) *index = at;
  return found ? subkeys[at] : nullptr;
}

// values holds RegistryValue by value, so the returned pointer points into the vector and is
// invalidated by an insert or an erase.
const RegistryValue* RegistryKey::findValue(std::u16string_view valueName, std::size_t* index) const {
  bool found = false;
  const std::size_t at =
      lowerBound(values, valueName, [](const RegistryValue& v) { return v.nameView(); }, found);
  if (index) *index = at;
  return found ? &values[at] : nullptr;
}

// ---- arena ----

void* HiveArena::allocate(std::size_t size) {
  // Sizes are rounded up to even, 5 to 6, so each pointer handed out stays aligned for char16_t. A
  // size of 0 gives null.
  size = (size + 1) & ~std::size_t{1};
  if (size == 0) return nullptr;
  if (size > kArenaBlock / 4) {
    // A large item gets a block of its own so the current block keeps its free space.
    auto block = std::make_unique<std::byte[]>(size);
    void* p = block.get();
    blocks_.push_back(std::move(block));
    return p;
  }
  // An item that does not fit leaves the rest of the current block unused. Blocks stay in blocks_
  // and are never freed one by one, so earlier pointers remain valid.
  if (size > left_) {
    blocks_.push_back(std::make_unique<std::byte[]>(kArenaBlock));
    next_ = blocks_.back().get();
    left_ = kArenaBlock;
  }
  void* p = next_;
  next_ += size;
  left_ -= size;
  return p;
}

const char16_t* HiveArena::copy(std::u16string_view text) {
  // Empty text gives null, as does empty data below; callers store it with a length of 0.
  if (text.empty()) return nullptr;
  void* p = allocate(text.size() * sizeof(char16_t));
  std::memcpy(p, text.data(), text.size() * sizeof(char16_t));
  return static_cast<const char16_t*>(p);
}

const std::uint8_t* HiveArena::copy(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return nullptr;
  void* p = allocate(size);
  std::memcpy(p, data, size);
  return static_cast<const std::uint8_t*>(p);
}

// ---- tree edits ----

RegistryHive::RegistryHive(std::string rootPath, std::u16string_view rootName) : rootPath_(std::move(rootPath)) {
  root_ = &newKey();
  setRootName(rootName);
}

void RegistryHive::setRootName(std::u16string_view name) {
  root_->name = arena_.copy(name);
  root_->nameLength = static_cast<std::uint32_t>(name.size());
}

RegistryKey& RegistryHive::newKey() {
  RegistryKey* key;
  if (!freeKeys_.empty()) {
    key = freeKeys_.back();
    freeKeys_.pop_back();
  } else {
    key = &keys_.emplace_back();
  }
  key->hive = this;
  return *key;
}

void RegistryHive::freeKey(RegistryKey& key) {
  // Resetting also clears the hive pointer; newKey sets it again when the key is reused.
  key = RegistryKey{};
  freeKeys_.push_back(&key);
}

RegistryKey& RegistryHive::addSubkey(RegistryKey& parent, std::u16string_view name, std::uint64_t now) {
  std::size_t index = 0;
  // Only the insertion point is used. An existing key of the same name is not looked for, so the
  // caller must check first or the list gets two entries of that name.
  parent.findSubkey(name, &index);
  RegistryKey& key = newKey();
  key.parent = &parent;
  key.name = arena_.copy(name);
  key.nameLength = static_cast<std::uint32_t>(name.size());
  key.modified = now;
  parent.subkeys.insert(parent.subkeys.begin() + static_cast<std::ptrdiff_t>(index), &key);
  // Adding a subkey stamps the parent's modified time and marks the hive dirty.
  touch(parent, now);
  return key;
}

bool RegistryHive::setValue(RegistryKey& key, std::u16string_view name, std::uint32_t type,
                            const std::uint8_t* data, std::uint32_t size, std::uint64_t now) {
  std::size_t index = 0;
  auto* existing = const_cast<RegistryValue*>(key.findValue(name, &index));
  if (existing && existing->type == type && existing->size == size &&
      (size == 0 || std::memcmp(existing->data, data, size) == 0)) {
    return false;  // Wine skips a write that changes nothing, time included
  }
  // The old data stays in the arena and the value just points at the new copy. A new value gets
  // its name copied and is inserted at index, which keeps values sorted.
  const std::uint8_t* copied = arena_.copy(data, size);
  if (!existing) {
    RegistryValue value;
    value.name = arena_.copy(name);
    value.nameLength = static_cast<std::uint32_t>(name.size());
    existing = &*key.values.insert(key.values.begin() + static_cast<std::ptrdiff_t>(index), value);
  }
  existing->type = type;
  existing->size = size;
  existing->data = copied;
  touch(key, now);
  return true;
}

bool RegistryHive::deleteValue(RegistryKey& key, std::u16string_view name, std::uint64_t now) {
  std::size_t index = 0;
  // A missing value changes nothing, not even the time.
  if (!key.findValue(name, &index)) return false;
  key.values.erase(key.values.begin() + static_cast<std::ptrdiff_t>(index));
  touch(key, now);
  return true;
}

void RegistryHive::deleteKey(RegistryKey& key, std::uint64_t now) {
  RegistryKey* parent = key.parent;
  if (parent) {
    auto& siblings = parent->subkeys;
    siblings.erase(std::find(siblings.begin(), siblings.end(), &key));
    touch(*parent, now);
  }
  key.parent = nullptr;
  // A key with open handles is only marked Deleted; it stays in memory until release drops its
  // last handle.
  key.flags |= keyflag::Deleted;
  if (key.handleCount == 0) freeKey(key);
}

void RegistryHive::release(RegistryKey& key) {
  if (key.handleCount > 0) --key.handleCount;
  if (key.handleCount == 0 && key.is(keyflag::Deleted)) freeKey(key);
}

void RegistryHive::setClass(RegistryKey& key, std::u16string_view className) {
  // HasClass is set even for an empty class, stored as null with length 0. There is no touch call,
  // so neither modified nor dirty_ changes.
  key.className = arena_.copy(className);
  key.classLength = static_cast<std::uint32_t>(className.size());
  key.flags |= keyflag::HasClass;
}

void RegistryHive::touch(RegistryKey& key, std::uint64_t now) {
  key.modified = now;
  dirty_ = true;
}

// ---- line input and output ----

TextLines::TextLines(std::string_view text, std::size_t maxLine) : rest_(text), maxLine_(maxLine) {}

// Lines end at '\n' only, so a '\r' before it stays in the line. A last line without '\n' is still
// returned, and a final "\n" adds no empty line. TooLong consumes nothing, so the next call
// returns TooLong again.
LineSource::Result TextLines::next(std::string_view& line) {
  if (rest_.empty()) return Result::End;
  const auto newline = rest_.find('\n');
  const std::size_t length = newline == std::string_view::npos ? rest_.size() : newline;
  if (length > maxLine_) return Result::TooLong;
  line = rest_.substr(0, length);
  rest_.remove_prefix(newline == std::string_view::npos ? rest_.size() : newline + 1);
  return Result::Line;
}

FileLines::FileLines(int fd, std::size_t maxLine) : fd_(fd), maxLine_(maxLine), buffer_(kReadChunk) {}

bool FileLines::fill() {
  // Unconsumed bytes move to the front before reading, and the buffer doubles only when they fill
  // it completely.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  for (;;) {
    const ssize_t n = syscalls().read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      errno_ = errno;
      return false;
    }
    // A read of 0 bytes marks the end but still returns true, so next can hand out a last line
    // that has no '\n'.
    if (n == 0) eof_ = true;
    end_ += static_cast<std::size_t>(n);
    return true;
  }
}

LineSource::Result FileLines::next(std::string_view& line) {
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const std::size_t pending = end_ - begin_;
    // scanned_ counts the bytes after begin_ already searched for '\n', so after a fill only the
    // new bytes are searched. fill moves the pending bytes to the start along with begin_, so the
    // count stays valid.
    if (const void* nl = std::memchr(start + scanned_, '\n', pending - scanned_)) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
      if (length > maxLine_) return Result::TooLong;
      // The view points into buffer_ and holds only until the next call, which may move or grow
      // the buffer.
      line = std::string_view(start, length);
      begin_ += length + 1;
      scanned_ = 0;
      return Result::Line;
    }
    scanned_ = pending;
    // Checked before reading more, so a line longer than maxLine_ stops the buffer from growing.
    if (pending > maxLine_) return Result::TooLong;
    if (eof_) {
      if (pending == 0) return Result::End;
      line = std::string_view(start, pending);
      begin_ = end_;
      scanned_ = 0;
      return Result::Line;
    }
    if (!fill()) return Result::ReadError;
  }
}

bool FileSink::write(std::string_view text) {
  while (!text.empty()) {
    // write may take fewer bytes than asked; the loop sends the rest and retries after EINTR.
    const ssize_t n = syscalls().write(fd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      errno_ = errno;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// ---- files ----

bool RegistryHive::loadFile(const std::string& path, RegistryHive& hive, std::uint64_t now, bool& missing,
                            std::string& error) {
  missing = false;
  const int fd = syscalls().open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) {
    // A missing file counts as success with missing set and the hive untouched; any other open
    // error fails.
    if (errno == ENOENT) {
      missing = true;
      return true;
    }
    error = "cannot read registry file " + path + ": " + errnoText(errno);
    return false;
  }
  FileLines lines(fd, kMaxRegistryLine);
  HiveParseError parseError;
  const bool ok = hive.parse(lines, now, parseError);
  syscalls().close(fd);
  if (ok) return true;
  error = "cannot read registry file " + path;
  if (parseError.line > 0) error += ", line " + std::to_string(parseError.line);
  error += ": " + parseError.message;
  return false;
}

Status RegistryHive::saveFile(const std::string& path, std::string& error) const {
  const std::string target = saveTarget(path);
  // The temporary file sits beside the target, so the rename replaces the file in one step, and a
  // reader sees either the old file or the new one. Each failure below removes the temporary file
  // and leaves the target as it was.
  const std::string temp = target + ".tmp";
  auto fail = [&](const char* what, int err) {
    error = std::string("cannot ") + what + " registry file " + target + ": " + errnoText(err);
    return statusFromErrno(err);
  };
  const int fd = syscalls().open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail("write", errno);
  FileSink sink(fd);
  if (!write(sink)) {
    const int err = sink.error();
    syscalls().close(fd);
    syscalls().unlink(temp.c_str());
    return fail("write", err);
  }
  // fsync runs before the rename, so the new contents are on disk before they replace the old
  // file.
  if (syscalls().fsync(fd) != 0) {
    const int err = errno;
    syscalls().close(fd);
    syscalls().unlink(temp.c_str());
    return fail("flush", err);
  }
  if (syscalls().close(fd) != 0) {
    const int err = errno;
    syscalls().unlink(temp.c_str());
    return fail("write", err);
  }
  if (syscalls().rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    syscalls().unlink(temp.c_str());
    return fail("replace", err);
  }
  // Make the rename itself durable.
  const int dir = syscalls().open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  // A folder that cannot be opened or synced is ignored, because the file has already been
  // replaced.
  if (dir >= 0) {
    syscalls().fsync(dir);
    syscalls().close(dir);
  }
  return status::Success;
}

}  // namespace pgv::platform
