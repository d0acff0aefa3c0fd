// Plugins: the plug-ins file's records, adding and cleaning.

#include "engine/plugins/Plugins.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/api/EngineError.h"
#include "engine/plugins/PluginsFile.h"
#include "engine/services/INI.h"
#include "engine/services/cRegistry.h"
#include "engine/shredder/Shredder.h"

namespace pgv::engine {
namespace {

constexpr const char* kSource = "PGVX.Plugins";

// Splits on '|' and keeps empty items: "a||b" gives a, an empty item and b. Only the empty string
// gives no items. writePlugin stores the item count as RC, FC or FOC.
std::vector<std::string> splitBars(const std::string& list) {
  std::vector<std::string> items;
  if (list.empty()) return items;
  std::string::size_type start = 0;
  for (;;) {
    const auto cut = list.find('|', start);
    items.push_back(list.substr(start, cut - start));
    if (cut == std::string::npos) return items;
    start = cut + 1;
  }
}

std::string upperAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string trimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The leading whole number of a text, as a 16-bit count: blanks first, an optional sign,
// digits; 0 when there is none. Values beyond the range stop at its ends.
std::int16_t leadingNumber(const std::string& text) {
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    // Capping at 100000 while reading keeps long digit runs from overflowing before the clamp:
    // "99999999" ends as 32767, "-70000" as -32768 and "12abc" as 12.
    value = std::min<long>(value * 10 + (text[i] - '0'), 100000);
  }
  if (negative) value = -value;
  return static_cast<std::int16_t>(
      std::clamp<long>(value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

// The root a full registry path starts with ("HKEY_CURRENT_USER\..."), 0 when none.
std::int32_t rootOf(const std::string& firstPart) {
  // Upper-cases only the path side and compares it with each name rootKeyName gives for the four
  // roots, tried in turn.
  const std::string name = upperAscii(firstPart);
  for (std::int32_t root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) {
    if (rootKeyName(root) == name) return root;
  }
  return 0;
}

struct RegistryPath {
  std::int32_t root = 0;
  std::string firstPart;
  std::string rest;  // everything after the first part and its backslash
};

RegistryPath splitRegistryPath(const std::string& path) {
  const auto cut = path.find('\\');
  RegistryPath parts;
  parts.firstPart = path.substr(0, cut);
  // A path with no backslash is all first part, with an empty rest.
  parts.rest = cut == std::string::npos ? std::string() : path.substr(cut + 1);
  parts.root = rootOf(parts.firstPart);
  return parts;
}

// Removes leading and trailing backslashes, so a key with backslashes at both ends keeps only its
// inner part, and a key made only of backslashes becomes empty.
std::string withoutOuterBackslashes(std::string key) {
  while (!key.empty() && key.back() == '\\') key.pop_back();
  const auto first = key.find_first_not_of('\\');
  return first == std::string::npos ? std::string() : key.substr(first);
}

bool hasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// The fields written to the file must keep it one line per key.
void checkWritable(const Plugin& P) {
  if (trimBlanks(P.Name).empty()) {
    throw EngineError(kPluginNameInvalid, kSource, "A plug-in needs a name.");
  }
  // These are exactly the fields writePlugin puts in the file; a line break would split a value
  // across lines.
  for (const std::string* field : {&P.Name, &P.Detect, &P.Cat, &P.SetRCList, &P.SetFCList, &P.SetFOCList}) {
    if (hasLineBreak(*field)) throw EngineError(kPluginNameInvalid, kSource, "A plug-in field holds a line break.");
  }
}

// Wipes the working copy when the operation that made it ends, however it ends.
class WorkingCopyScope {
 public:
  explicit WorkingCopyScope(PluginsWorkingCopy& copy) : copy_(copy) {}
  // Each operation declares the scope before the working copy is made. The copy is therefore
  // removed after all reads and writes of it, even when an error is thrown.
  ~WorkingCopyScope() { copy_.remove(); }
  WorkingCopyScope(const WorkingCopyScope&) = delete;
  WorkingCopyScope& operator=(const WorkingCopyScope&) = delete;

 private:
  PluginsWorkingCopy& copy_;
};

}  // namespace

void Plugins::Relay::ShowLog(const std::string& Msg) {
  // Shredder and registry messages reach the listener only when one is set; otherwise they are
  // dropped.
  if (owner_.listener_) owner_.listener_->ShowLog(Msg);
}

Plugins::Plugins() = default;
Plugins::~Plugins() = default;

Variant Plugins::EncryptPluginsFile(bool Flag) {
  // Whether encryptWorkingCopy succeeded is not reported; the returned Variant is always empty.
  if (Flag) encryptWorkingCopy();
  else decryptToWorkingCopy();
  return {};
}

void Plugins::decryptToWorkingCopy() {
  // A copy an older version left in the Windows directory goes; when there is no
  // plug-ins file its plug-ins become the file first, so none is lost.
  PluginsWorkingCopy::cleanUpAfterOthers([](const std::vector<std::uint8_t>& legacy) {
    std::vector<std::uint8_t> ignored;
    // The callback writes the legacy plug-ins only when no plug-ins file exists and the legacy
    // bytes are not empty. In every other case it returns true without writing.
    if (PluginsFile::read(ignored) != PluginsFileState::Missing || legacy.empty()) return true;
    return PluginsFile::write(legacy);
  });
  std::vector<std::uint8_t> plain;
  // state_ and copyReady_ together decide what encryptWorkingCopy and AddPlugin may do next.
  state_ = PluginsFile::read(plain);
  copyReady_ = copy_.fill(plain);
}

bool Plugins::encryptWorkingCopy() {
  // A file that could not be read is never replaced by what this object made of it.
  if (!copyReady_ || state_ == PluginsFileState::Damaged) return false;
  std::vector<std::uint8_t> plain;
  if (!copy_.read(plain) || !PluginsFile::write(plain)) return false;
  // The file now holds what was just written, so state_ records it as readable.
  state_ = PluginsFileState::Readable;
  return true;
}

std::vector<Plugin> Plugins::Load_Extra_plugins() {
  WorkingCopyScope scope(copy_);
  decryptToWorkingCopy();
  std::vector<Plugin> records;
  // If no working copy could be made, the result is an empty list, the same as for a file with no
  // plug-ins.
  if (!copyReady_) return records;
  INI ini;
  const std::string names = ini.EnumerateSections(copy_.path());
  std::string::size_type start = 0;
  for (;;) {
    // Section names come back separated by NUL characters. The first empty name ends the list, so
    // a double NUL stops it.
    const auto end = names.find('\0', start);
    const std::string name = names.substr(start, end - start);
    if (name.empty()) break;
    records.push_back(readPlugin(name));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return records;
}

Plugin Plugins::readPlugin(const std::string& name) {
  INI ini;
  const std::string& file = copy_.path();
  const auto value = [&](const std::string& key) { return ini.GetFromINI(file, name, key); };
  const auto entries = [&](const std::string& prefix, std::int16_t count) {
    std::vector<std::string> list;
    // Only keys 1 to count are read, so a count of zero or less gives an empty list and any keys
    // past the count are ignored.
    for (int k = 1; k <= count; ++k) list.push_back(value(prefix + std::to_string(k)));
    return list;
  };
  Plugin P;
  P.Name = name;
  P.Cat = value("CAT");
  P.Detect = value("Detect");
  P.App = value("APP");
  std::string flag = trimBlanks(value("Default"));
  std::transform(flag.begin(), flag.end(), flag.begin(), [](unsigned char c) { return std::tolower(c); });
  // Default is true only for "true" in any letter case, with blanks allowed around it. Anything
  // else, including a missing value, is false.
  P.Default = flag == "true";
  P.RC = leadingNumber(value("RC"));
  P.FC = leadingNumber(value("FC"));
  P.FOC = leadingNumber(value("FOC"));
  P.rclist = entries("RK", P.RC);
  P.fclist = entries("FK", P.FC);
  P.foclist = entries("FOK", P.FOC);
  const RegistryPath detect = splitRegistryPath(P.Detect);
  // Exists is looked up only when Detect begins with a known root; otherwise it keeps the Plugin's
  // default.
  if (detect.root != 0) {
    cRegistry reg;
    reg.setClassKey(detect.root);
    reg.setSectionKey(detect.rest);
    P.Exists = reg.KeyExists();
  }
  return P;
}

Variant Plugins::AddPlugin(Plugin& P) {
  // Validation comes before the working copy is made, so a rejected plug-in touches no file.
  checkWritable(P);
  WorkingCopyScope scope(copy_);
  decryptToWorkingCopy();
  // Checked before writing so that the error names the file; encryptWorkingCopy would refuse a
  // damaged file in any case.
  if (state_ == PluginsFileState::Damaged) {
    throw EngineError(kPluginsFileDamaged, kSource,
                      "The plug-ins file " + PluginsFile::path() + " cannot be read, so it was not changed.");
  }
  if (!copyReady_) throw EngineError(kPluginsFileNotSaved, kSource, "No working copy of the plug-ins could be made.");
  writePlugin(P);
  if (!encryptWorkingCopy()) {
    throw EngineError(kPluginsFileNotSaved, kSource, "The plug-ins file " + PluginsFile::path() + " could not be written.");
  }
  return {};
}

void Plugins::writePlugin(const Plugin& P) {
  INI ini;
  const std::string& file = copy_.path();
  const std::vector<std::string> registry = splitBars(P.SetRCList);
  const std::vector<std::string> files = splitBars(P.SetFCList);
  const std::vector<std::string> folders = splitBars(P.SetFOCList);
  ini.WriteToINI(file, P.Name, "Detect", P.Detect);
  // The counts come from the split lists, so RC, FC and FOC match the number of RK, FK and FOK
  // keys written below.
  ini.WriteToINI(file, P.Name, "RC", std::to_string(registry.size()));
  ini.WriteToINI(file, P.Name, "FC", std::to_string(files.size()));
  ini.WriteToINI(file, P.Name, "FOC", std::to_string(folders.size()));
  ini.WriteToINI(file, P.Name, "CAT", P.Cat);
  const auto writeEntries = [&](const std::string& prefix, const std::vector<std::string>& list) {
    for (std::size_t k = 0; k < list.size(); ++k) ini.WriteToINI(file, P.Name, prefix + std::to_string(k + 1), list[k]);
  };
  writeEntries("RK", registry);
  writeEntries("FK", files);
  writeEntries("FOK", folders);
}

Variant Plugins::cleanPlugin(Plugin& P) {
  Shredder sh;
  sh.setListener(&relay_);
  for (const std::string& file : P.fclist) {
    // Empty entries are skipped. Files go first, then folders, and registry entries last.
    if (!file.empty()) sh.FileShred(file);
  }
  // Each folder goes with everything inside; the shredder leaves drive roots alone and
  // removes links inside as links.
  for (const std::string& folder : P.foclist) {
    if (!folder.empty()) sh.FolderShred(folder, false, "*", true, 0, 0);
  }
  for (const std::string& entry : P.rclist) removeRegistryEntry(entry);
  return {};
}

void Plugins::removeRegistryEntry(const std::string& entry) {
  const RegistryPath path = splitRegistryPath(entry);
  if (path.root == 0) return;
  cRegistry reg;
  reg.setListener(&relay_);
  // A marker in the path makes the part after it a value name. That value is deleted and the key
  // is kept.
  const auto marker = path.rest.find(kPluginValueMarker);
  if (marker != std::string::npos) {
    reg.setClassKey(path.root);
    reg.setSectionKey(path.rest.substr(0, marker));
    reg.setValueKey(path.rest.substr(marker + std::char_traits<char>::length(kPluginValueMarker)));
    reg.DeleteValue();
    return;
  }
  // A root alone, however many backslashes follow it, would empty a whole hive.
  const std::string key = withoutOuterBackslashes(path.rest);
  if (key.empty()) return;
  // The root is passed as it was written, not upper-cased, joined to the trimmed key with one
  // backslash.
  reg.del_reg_sub(path.firstPart + "\\" + key);
}

}  // namespace pgv::engine
