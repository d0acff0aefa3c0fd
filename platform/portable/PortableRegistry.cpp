// The ANSI registry functions over a machine folder's Wine hives. Portable backend:
// POSIX only (the folder check); the registry rules themselves are in
// RegistryNamespace and the file format in RegistryText.

#include "platform/portable/PortableRegistry.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/Codepage.h"
#include "platform/portable/WineServer.h"
#include "platform/portable/Syscalls.h"

namespace pgv::platform {

using portable::syscalls;
namespace {

// The roots are spelled with doubled backslashes, in the same form as a hive's root path, so sidOf
// can match a header against kUserRootPrefix character for character.
constexpr char kMachineRoot[] = "REGISTRY\\\\Machine";
constexpr char kUserDefaultRoot[] = "REGISTRY\\\\User\\\\.Default";
constexpr char kUserRootPrefix[] = "REGISTRY\\\\User\\\\";
// The SID given to user.reg before its header is read, and the fallback whenever the header's root
// path does not hold a usable SID.
constexpr char kDefaultSid[] = "S-1-5-21-0-0-0-1000";

constexpr std::uint32_t kGenericRead = 0x80000000u;
constexpr std::uint32_t kGenericWrite = 0x40000000u;
constexpr std::uint32_t kGenericExecute = 0x20000000u;
constexpr std::uint32_t kGenericAll = 0x10000000u;
constexpr std::uint32_t kMaximumAllowed = 0x02000000u;

// Predefined handles are the range from HKEY_CLASSES_ROOT up to this bound; keyOf and closeKey
// treat them apart from the handles that newHandle hands out.
bool isPredefined(HKEY key) { return key >= HKEY_CLASSES_ROOT && key <= 0x80000006u; }

// The text an A function sees: a C string ends at its first NUL.
std::string_view cString(std::string_view text) {
  // Example: "Run\0junk" is seen as "Run"; text without a NUL is kept whole.
  const auto nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

std::u16string wide(std::string_view ansi) { return ansiToUtf16(cString(ansi)); }

// One UTF-16 code unit as one code page 1252 byte, as RtlUnicodeToMultiByteN counts them.
char ansiUnit(char16_t c) {
  // Units below 0x80 and from 0xA0 to 0xFF are the same byte in code page 1252; only the 0x80–0x9F
  // bytes need the reverse lookup through ansiCharToUnicode, and a unit with no byte at all
  // becomes '?'.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (unsigned b = 0x80; b < 0xA0; ++b) {
    if (ansiCharToUnicode(static_cast<unsigned char>(b)) == c) return static_cast<char>(b);
  }
  return '?';
}

std::string narrow(std::u16string_view text) {
  // The result always has exactly one byte per UTF-16 unit, so lengths reported to A callers equal
  // the stored unit counts.
  std::string out(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = ansiUnit(text[i]);
  return out;
}

bool isStringType(std::uint32_t type) {
  return type == regtype::Sz || type == regtype::ExpandSz || type == regtype::MultiSz;
}

// The rights a handle opened with this mask holds.
std::uint32_t grantedAccess(std::uint32_t requested) {
  // Either of these flags grants every right at once, whatever else is asked for.
  if (requested & (kGenericAll | kMaximumAllowed)) return regaccess::AllAccess;
  std::uint32_t granted = requested & regaccess::AllAccess;
  // Example: a mask of kGenericRead alone yields QueryValue, EnumerateSubKeys and Notify; adding
  // kGenericWrite adds SetValue and CreateSubKey.
  if (requested & (kGenericRead | kGenericExecute)) {
    granted |= regaccess::QueryValue | regaccess::EnumerateSubKeys | regaccess::Notify;
  }
  if (requested & kGenericExecute) granted |= regaccess::CreateLink;
  if (requested & kGenericWrite) granted |= regaccess::SetValue | regaccess::CreateSubKey;
  return granted;
}

const char* archName(HiveArch arch) { return arch == HiveArch::Win64 ? "win64" : "win32"; }

// The user's SID from user.reg's header ("REGISTRY\\User\\S-1-5-21-...").
std::string sidOf(const std::string& rootPath) {
  // Example: a root path of the prefix followed by "S-1-5-21-7-8-9-1001" yields that SID; a path
  // with another prefix, a SID under three characters, one not starting with "S-", or one holding
  // a backslash falls back to kDefaultSid.
  if (rootPath.rfind(kUserRootPrefix, 0) != 0) return kDefaultSid;
  std::string sid = rootPath.substr(std::strlen(kUserRootPrefix));
  if (sid.size() < 3 || sid.compare(0, 2, "S-") != 0 || sid.find('\\') != std::string::npos) return kDefaultSid;
  return sid;
}

}  // namespace

PortableRegistry::PortableRegistry(std::string folder) : folder_(std::move(folder)) {}

PortableRegistry::~PortableRegistry() = default;

Status PortableRegistry::open(const std::string& machineFolder, std::unique_ptr<PortableRegistry>& out,
                              std::string& error) {
  struct stat st {};
  // A missing path and a path that is not a folder are both reported as PathNotFound, with the
  // message in error.
  if (syscalls().stat(machineFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "machine folder " + machineFolder + " does not exist";
    return status::PathNotFound;
  }
  // The hives are refused while a Wine server runs for the folder, since that server keeps the
  // registry and its own writes would conflict with ours.
  if (wineServerRunning(machineFolder)) {
    error = "a Wine server is running for " + machineFolder +
            "; close the Wine programs that use it (or run wineserver -k for it) and try again";
    return status::SharingViolation;
  }
  // out is set only after every hive has loaded, so on any failure the caller's pointer is left as
  // it was.
  std::unique_ptr<PortableRegistry> registry(new PortableRegistry(machineFolder));
  if (const Status s = registry->loadHives(error); s != status::Success) return s;
  out = std::move(registry);
  return status::Success;
}

Status PortableRegistry::loadHives(std::string& error) {
  // One timestamp is shared by all three hives loaded in this pass.
  const std::uint64_t loadTime = currentFileTime();
  struct HiveSource {
    HiveFile& file;
    const char* name;
    std::string rootPath;
    std::u16string rootName;
  };
  // The entries hold references to the members, so the loop below fills machine_, userDefault_ and
  // user_ in place.
  HiveSource sources[] = {
      {machine_, "system.reg", kMachineRoot, u"Machine"},
      {userDefault_, "userdef.reg", kUserDefaultRoot, u".Default"},
      {user_, "user.reg", std::string(kUserRootPrefix) + kDefaultSid, utf8ToUtf16(kDefaultSid)},
  };
  HiveArch machineArch = HiveArch::Unknown;
  for (HiveSource& source : sources) {
    HiveFile& file = source.file;
    file.path = folder_ + "/" + source.name;
    file.hive = std::make_unique<RegistryHive>(source.rootPath, source.rootName);
    bool missing = false;
    // Any load failure stops the whole open with BadDbFormat; error carries the message.
    if (!RegistryHive::loadFile(file.path, *file.hive, loadTime, missing, error)) return status::BadDbFormat;
    const HiveArch arch = file.hive->arch();
    // A hive that names no architecture neither sets nor contradicts the machine's; the first hive
    // that names one fixes it for the rest.
    if (arch == HiveArch::Unknown) continue;
    if (machineArch == HiveArch::Unknown) {
      machineArch = arch;
    } else if (arch != machineArch) {
      error = "cannot read registry file " + file.path + ", line " + std::to_string(file.hive->archLine()) +
              ": architecture " + archName(arch) + " does not match the machine's " + archName(machineArch);
      return status::BadDbFormat;
    }
  }
  // Wine writes every hive with the machine's architecture; a machine without one is 32-bit.
  if (machineArch == HiveArch::Unknown) machineArch = HiveArch::Win32;
  for (HiveSource& source : sources) source.file.hive->setArch(machineArch);
  // user.reg starts with the default SID; once its header is loaded, the root name is reset to the
  // SID that sidOf finds in the hive's root path.
  user_.hive->setRootName(utf8ToUtf16(sidOf(user_.hive->rootPath())));

  win64_ = machineArch == HiveArch::Win64;
  // The namespace is built last, after every hive carries the final architecture.
  namespace_ = std::make_unique<RegistryNamespace>(*machine_.hive, *userDefault_.hive, *user_.hive, win64_);
  return status::Success;
}

// ---- handles ----

Status PortableRegistry::rootKey(HKEY root, RegistryKey*& key) {
  switch (root) {
    case HKEY_LOCAL_MACHINE: key = &namespace_->machine(); return status::Success;
    case HKEY_CURRENT_USER: key = &namespace_->currentUser(); return status::Success;
    case HKEY_USERS: key = &namespace_->users(); return status::Success;
    case HKEY_CLASSES_ROOT: {
      // Windows creates the classes key when it is missing; an empty key alone is no
      // change worth saving, so the hive's state is kept.
      RegistryHive& hive = *namespace_->machine().hive;
      // classesRoot may create the key and so dirty the machine hive; marking it clean again only
      // when it was clean before keeps real pending changes.
      const bool wasDirty = hive.dirty();
      const Status s = namespace_->classesRoot(now(), key);
      if (!wasDirty) hive.markClean();
      return s;
    }
    default: return status::InvalidHandle;
  }
}

Status PortableRegistry::keyOf(HKEY handle, std::uint32_t access, RegistryKey*& key) {
  if (isPredefined(handle)) return rootKey(handle, key);
  // Handles are (slot + 1) * 4, so handle 4 is slot 0 and 8 is slot 1; zero, a value not a
  // multiple of 4, a slot past the end or a freed slot is InvalidHandle.
  const std::size_t index = handle / 4;
  if (handle == 0 || handle % 4 != 0 || index > handles_.size() || !handles_[index - 1].key) {
    return status::InvalidHandle;
  }
  const Handle& slot = handles_[index - 1];
  // Every requested right must be in the handle's granted set; callers pass 0 when any open handle
  // is enough.
  if ((slot.access & access) != access) return status::AccessDenied;
  if (slot.key->is(keyflag::Deleted)) return status::KeyDeleted;
  key = slot.key;
  return status::Success;
}

HKEY PortableRegistry::newHandle(RegistryKey& key, std::uint32_t access) {
  std::size_t index;
  // Freed slots are reused last-freed first before the table grows, so handle values stay small.
  if (!freeHandles_.empty()) {
    index = freeHandles_.back();
    freeHandles_.pop_back();
  } else {
    index = handles_.size();
    handles_.emplace_back();
  }
  handles_[index] = Handle{&key, grantedAccess(access)};
  ++key.handleCount;
  return static_cast<HKEY>((index + 1) * 4);
}

Status PortableRegistry::closeKey(HKEY key) {
  if (isPredefined(key)) return status::Success;
  const std::size_t index = key / 4;
  if (key == 0 || key % 4 != 0 || index > handles_.size() || !handles_[index - 1].key) return status::InvalidHandle;
  RegistryKey* target = handles_[index - 1].key;
  // The slot is emptied and queued for reuse before the key is released, so the same handle value
  // fails in keyOf from now on.
  handles_[index - 1] = Handle{};
  freeHandles_.push_back(index - 1);
  // A key in a hive is released through its hive; a key outside any hive only has its handle count
  // lowered, never below zero.
  if (target->hive) target->hive->release(*target);
  else if (target->handleCount > 0) --target->handleCount;
  return status::Success;
}

// ---- keys ----

Status PortableRegistry::openKey(HKEY parent, std::string_view subKey, std::uint32_t access, HKEY& result) {
  std::string_view name = cString(subKey);
  // An empty subkey under a predefined handle opens no new slot and needs no closeKey.
  if (isPredefined(parent) && name.empty()) {
    result = parent;  // RegOpenKeyEx hands back the predefined handle itself
    return status::Success;
  }
  // Only under HKEY_CLASSES_ROOT is one leading backslash dropped before the lookup.
  if (parent == HKEY_CLASSES_ROOT && !name.empty() && name.front() == '\\') name.remove_prefix(1);
  RegistryKey* base = nullptr;
  if (const Status s = keyOf(parent, 0, base); s != status::Success) return s;
  RegistryKey* key = nullptr;
  if (const Status s = namespace_->open(*base, ansiToUtf16(name), key); s != status::Success) return s;
  result = newHandle(*key, access);
  return status::Success;
}

Status PortableRegistry::createKey(HKEY parent, std::string_view subKey, std::uint32_t access, HKEY& result,
                                   std::uint32_t* disposition) {
  RegistryKey* base = nullptr;
  if (const Status s = keyOf(parent, 0, base); s != status::Success) return s;
  RegistryKey* key = nullptr;
  bool created = false;
  // wide cuts the subkey at its first NUL before converting it, like cString in openKey.
  if (const Status s = namespace_->create(*base, wide(subKey), now(), key, created); s != status::Success) return s;
  result = newHandle(*key, access);
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return status::Success;
}

Status PortableRegistry::deleteKey(HKEY parent, std::string_view subKey) {
  const std::string_view name = cString(subKey);
  RegistryKey* base = nullptr;
  if (const Status s = keyOf(parent, 0, base); s != status::Success) return s;
  RegistryKey* key = base;
  // A predefined parent with an empty subkey names the root itself, which the checks below then
  // judge.
  if (!(isPredefined(parent) && name.empty())) {
    if (const Status s = namespace_->open(*base, ansiToUtf16(name), key); s != status::Success) return s;
  }
  // A hive's root and the nodes above the hives cannot go.
  if (!key->hive || !key->parent || !key->parent->hive) return status::AccessDenied;
  // Only a key with no subkeys can be deleted; a tree is never removed in one call.
  if (!key->subkeys.empty()) return status::AccessDenied;
  key->hive->deleteKey(*key, now());
  return status::Success;
}

Status PortableRegistry::enumKey(HKEY key, std::uint32_t index, char* name, std::uint32_t nameSize) {
  RegistryKey* k = nullptr;
  if (const Status s = keyOf(key, regaccess::EnumerateSubKeys, k); s != status::Success) return s;
  if (index >= k->subkeys.size()) return status::NoMoreItems;
  const std::string text = narrow(k->subkeys[index]->nameView());
  // nameSize counts the terminating NUL: a name of 3 bytes such as "Run" needs a size of at least
  // 4, else MoreData comes back before the buffer is checked.
  if (text.size() >= nameSize) return status::MoreData;
  if (!name) return status::InvalidParameter;
  std::memcpy(name, text.data(), text.size());
  name[text.size()] = '\0';
  return status::Success;
}

Status PortableRegistry::queryInfoKey(HKEY key, RegKeyInfo& info) {
  RegistryKey* k = nullptr;
  if (const Status s = keyOf(key, 0, k); s != status::Success) return s;
  info = RegKeyInfo{};
  info.subKeys = static_cast<std::uint32_t>(k->subkeys.size());
  for (const RegistryKey* sub : k->subkeys) info.maxSubKeyLen = std::max(info.maxSubKeyLen, sub->nameLength);
  info.values = static_cast<std::uint32_t>(k->values.size());
  for (const RegistryValue& value : k->values) {
    info.maxValueNameLen = std::max(info.maxValueNameLen, value.nameLength);
    info.maxValueLen = std::max(info.maxValueLen, value.size);
  }
  return status::Success;
}

// ---- values ----

Status PortableRegistry::queryValue(HKEY key, std::string_view valueName, std::uint32_t* type, std::uint8_t* data,
                                    std::uint32_t* size) {
  // A data buffer needs a size telling its room.
  if (data && !size) return status::InvalidParameter;
  RegistryKey* k = nullptr;
  if (const Status s = keyOf(key, regaccess::QueryValue, k); s != status::Success) return s;
  const std::uint32_t room = size ? *size : 0;
  // size and type are reset first, so a missing value reports size 0 and type None.
  if (!data && size) *size = 0;
  if (type) *type = regtype::None;
  const RegistryValue* value = k->findValue(wide(valueName));
  if (!value) return status::FileNotFound;

  Status result = status::Success;
  std::uint32_t total = value->size;
  if (isStringType(value->type)) {
    // The A view holds one byte per UTF-16 unit.
    const std::uint32_t length = value->size / 2;
    if (data && length > 0) {
      if (length > room) {
        result = status::MoreData;
      } else {
        for (std::uint32_t i = 0; i < length; ++i) {
          data[i] = static_cast<std::uint8_t>(ansiUnit(
              static_cast<char16_t>(value->data[2 * i] | (value->data[2 * i + 1] << 8))));
        }
        // A stored string without its NUL still reads as a C string when there is room.
        if (length < room && data[length - 1] != 0) data[length] = 0;
      }
    }
    total = length;
  } else if (data) {
    // Other types are copied byte for byte; too little room gives MoreData with the full size
    // reported and nothing copied.
    if (value->size > room) result = status::MoreData;
    else if (value->size > 0) std::memcpy(data, value->data, value->size);
  }
  if (type) *type = value->type;
  if (size) *size = total;
  return result;
}

Status PortableRegistry::setValue(HKEY key, std::string_view valueName, std::uint32_t type, const std::uint8_t* data,
                                  std::uint32_t size) {
  RegistryKey* k = nullptr;
  if (const Status s = keyOf(key, regaccess::SetValue, k); s != status::Success) return s;
  // Keys above the hives have no hive and so cannot hold values.
  if (!k->hive) return status::AccessDenied;
  if (size > 0 && !data) return status::InvalidParameter;
  std::vector<std::uint8_t> stored;
  if (isStringType(type)) {
    // Each ANSI byte becomes one UTF-16 unit, so 4 bytes given are stored as 8; the caller's size
    // decides whether a NUL is included.
    stored.resize(std::size_t{size} * 2);
    for (std::uint32_t i = 0; i < size; ++i) {
      const char16_t c = ansiCharToUnicode(data[i]);
      stored[2 * i] = static_cast<std::uint8_t>(c & 0xFF);
      stored[2 * i + 1] = static_cast<std::uint8_t>(c >> 8);
    }
  } else if (size > 0) {
    stored.assign(data, data + size);
  }
  k->hive->setValue(*k, wide(valueName), type, stored.data(), static_cast<std::uint32_t>(stored.size()), now());
  return status::Success;
}

Status PortableRegistry::deleteValue(HKEY key, std::string_view valueName) {
  RegistryKey* k = nullptr;
  if (const Status s = keyOf(key, regaccess::SetValue, k); s != status::Success) return s;
  // A missing value and a key without a hive both give FileNotFound.
  if (!k->hive || !k->hive->deleteValue(*k, wide(valueName), now())) return status::FileNotFound;
  return status::Success;
}

Status PortableRegistry::enumValue(HKEY key, std::uint32_t index, char* name, std::uint32_t* nameSize,
                                   std::uint32_t* type) {
  // Unlike enumKey, both the name buffer and its size must be given.
  if (!name || !nameSize) return status::InvalidParameter;
  RegistryKey* k = nullptr;
  if (const Status s = keyOf(key, regaccess::QueryValue, k); s != status::Success) return s;
  if (index >= k->values.size()) return status::NoMoreItems;
  const RegistryValue& value = k->values[index];
  const std::string text = narrow(value.nameView());
  Status result = status::Success;
  // Example: a value named "Path" with *nameSize 4 returns MoreData, the buffer holds "Pat" and
  // *nameSize stays 4; with 5 it gets "Path" and *nameSize becomes 4.
  if (text.size() >= *nameSize) {
    // Too small: the buffer gets as much of the name as fits, the size stays.
    result = status::MoreData;
    if (*nameSize > 0) {
      std::memcpy(name, text.data(), *nameSize - 1);
      name[*nameSize - 1] = '\0';
    }
  } else {
    std::memcpy(name, text.data(), text.size());
    name[text.size()] = '\0';
    *nameSize = static_cast<std::uint32_t>(text.size());
  }
  if (type) *type = value.type;
  return result;
}

// ---- machine ----

std::string PortableRegistry::computerName() {
  RegistryKey* key = nullptr;
  if (namespace_->openAbsolute(u"\\Registry\\Machine\\System\\CurrentControlSet\\Control\\ComputerName\\ComputerName",
                               key) != status::Success) {
    return {};
  }
  const RegistryValue* value = key->findValue(u"ComputerName");
  if (!value || !isStringType(value->type)) return {};
  std::u16string text;
  // Units are read little-endian in byte pairs up to the first NUL; an odd last byte is ignored.
  for (std::uint32_t i = 0; i + 1 < value->size; i += 2) {
    const auto c = static_cast<char16_t>(value->data[i] | (value->data[i + 1] << 8));
    if (c == 0) break;
    text += c;
  }
  return narrow(text);
}

Status PortableRegistry::connectRegistry(std::string_view machineName, HKEY root, HKEY& result) {
  std::string_view name = cString(machineName);
  // A leading pair of backslashes in the machine name is dropped before the comparison.
  if (name.size() >= 2 && name[0] == '\\' && name[1] == '\\') name.remove_prefix(2);
  if (!name.empty()) {
    const std::string local = computerName();
    // A named machine must match this machine's computer name; with no computer name stored, every
    // named machine gives BadNetPath.
    if (local.empty() || compareRegistryNames(ansiToUtf16(name), ansiToUtf16(local)) != 0) return status::BadNetPath;
  }
  result = root;  // this machine: RegOpenKey with no subkey gives the same handle
  return status::Success;
}

Status PortableRegistry::flush() {
  lastError_.clear();
  Status result = status::Success;
  // The user's hive goes first: it holds the registry cleaner's backup records, and a
  // record must reach the disk no later than the deletion of the machine's key it backs up.
  for (HiveFile* file : {&user_, &userDefault_, &machine_}) {
    // Clean hives are not written at all.
    if (!file->hive->dirty()) continue;
    std::string error;
    const Status s = file->hive->saveFile(file->path, error);
    if (s == status::Success) {
      file->hive->markClean();
    } else if (result == status::Success) {
      result = s;
      lastError_ = error;
    }
  }
  return result;
}

bool PortableRegistry::dirty() const {
  // True while any of the three hives has unsaved changes.
  return machine_.hive->dirty() || userDefault_.hive->dirty() || user_.hive->dirty();
}

}  // namespace pgv::platform
