// The DLL cleaner's search: the drive walk and the judgement of each candidate.

#include "commands/DllScan.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <string_view>

#include "engine/services/cRegistry.h"

namespace pgv::shell {
namespace {

// Lower-cases ASCII only. Registered paths and the file's own path are both compared in this form.
std::string lowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool endsWithDll(const std::string& name) {
  // "X.DLL" matches; "a.dll.bak" does not.
  return name.size() >= 4 && lowerCase(name.substr(name.size() - 4)) == ".dll";
}

// What the file search's "*.dll" matches: the name or its short alias ends in ".dll".
bool matchesDllPattern(const platform::FindEntry& entry) {
  // The short alias counts too, so a long name that does not end in ".dll" can still match through
  // its alias.
  return endsWithDll(entry.name) || endsWithDll(entry.alternateName);
}

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
  // The search resumes after the inserted text, so a replacement that contains the pattern is not
  // replaced again.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// A registry read that fails leaves the value empty.
template <class Read>
auto guarded(Read&& read) -> decltype(read()) {
  // Any std::exception gives a value-initialised result: "" for text, false for a flag.
  try {
    return read();
  } catch (const std::exception&) {
    return {};
  }
}

std::string firstSubKey(const std::string& key) {
  return guarded([&]() -> std::string {
    engine::cRegistry reg;
    reg.setClassKey(engine::HKEY_CLASSES_ROOT);
    reg.setSectionKey(key);
    std::vector<std::string> names;
    std::int32_t count = 0;
    // Only the first key in enumeration order is used; with no sub-keys the result is "".
    reg.EnumerateSections(names, count);
    return names.empty() ? std::string() : names.front();
  });
}

std::string defaultValue(const std::string& key) {
  return guarded([&]() -> std::string {
    engine::cRegistry reg;
    reg.setClassKey(engine::HKEY_CLASSES_ROOT);
    reg.setSectionKey(key);
    reg.setValueKey("");
    reg.setDefault(std::string());
    return reg.Value().toText();
  });
}

bool keyExists(const std::string& key) {
  return guarded([&]() -> bool {
    engine::cRegistry reg;
    reg.setClassKey(engine::HKEY_CLASSES_ROOT);
    reg.setSectionKey(key);
    return reg.KeyExists();
  });
}

// A registered path that keeps the file off the list: a short form or a restore point.
bool isUnjudgeable(const std::string& registered) {
  // "c:\progra~1\x.dll" and any path containing "_restore" count as unjudgeable.
  const std::string lower = lowerCase(registered);
  return lower.find('~') != std::string::npos || lower.find("_restore") != std::string::npos;
}

std::string prepared(const std::string& registered, const std::string& windowsLower) {
  std::string text = lowerCase(registered);
  // "%SystemRoot%\System32\x.dll" with Windows in "C:\WINDOWS" gives "c:\windows\system32\x.dll".
  replaceAll(text, "%systemroot%", windowsLower);
  return text;
}

std::int64_t nowMilliseconds() {
  using namespace std::chrono;
  // A steady clock, so changes to the system time cannot stall or flood the progress reports.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

constexpr std::int64_t kProgressInterval = 250;  // ms: a few updates a second at most

}  // namespace

DllScan::DllScan(platform::Platform& platform, Progress progress, Yield yield)
    : platform_(platform), progress_(std::move(progress)), yield_(std::move(yield)) {}

bool DllScan::isExcludedFolder(const std::string& folder) {
  static constexpr std::array<std::string_view, 9> kExcluded = {
      "_restore", "dllcache", "system32", "office", "dao", "msagent", "microsoft", "recycle", "backup_dll"};
  const std::string lower = lowerCase(folder);
  // The names match anywhere in the full path, including parent folders and parts of longer names.
  return std::any_of(kExcluded.begin(), kExcluded.end(),
                     [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

void DllScan::tick() {
  // Every folder is counted, but the count is reported at most once per interval.
  ++folders_;
  const std::int64_t now = nowMilliseconds();
  if (now - lastReport_ < kProgressInterval) return;
  lastReport_ = now;
  if (progress_) progress_(folders_);
}

void DllScan::walk(const std::string& start,
                   const std::function<bool(const std::string&, const std::vector<platform::FindEntry>&)>& visit) {
  // Depth first with an explicit stack: a deep tree must not exhaust the call stack.
  std::vector<std::string> pending{start.ends_with('\\') ? start : start + "\\"};
  std::vector<platform::FindEntry> entries;
  std::vector<platform::FindEntry> dlls;
  while (!pending.empty()) {
    const std::string folder = std::move(pending.back());
    pending.pop_back();
    tick();
    // A folder that cannot be listed contributes nothing.
    if (platform_.files().findNames(folder + "*", entries) != platform::status::Success) entries.clear();
    dlls.clear();
    std::vector<std::string> subFolders;
    for (const platform::FindEntry& entry : entries) {
      if (entry.name == "." || entry.name == "..") continue;
      if (matchesDllPattern(entry)) dlls.push_back(entry);
      const bool isFolder = entry.attributes & platform::attr::Directory;
      const bool isLink = entry.attributes & platform::attr::ReparsePoint;
      // Reparse points are never entered.
      if (isFolder && !isLink) subFolders.push_back(folder + entry.name + "\\");
    }
    if (!visit(folder, dlls)) return;
    // Sub-folders in listing order: the stack takes them in reverse.
    pending.insert(pending.end(), subFolders.rbegin(), subFolders.rend());
  }
}

std::string DllScan::collectCandidates(const std::string& root) {
  std::string found;
  walk(root, [&](const std::string& folder, const std::vector<platform::FindEntry>& dlls) {
    // Sub-folders of an excluded folder are still walked and counted. Their paths contain the same
    // name, so they are excluded too.
    if (dlls.empty() || isExcludedFolder(folder)) return true;
    for (const platform::FindEntry& dll : dlls) found += "|" + folder + dll.name;
    return true;
  });
  // A final report after the walk, so the last count shows even inside the interval.
  if (progress_) progress_(folders_);
  return found;
}

bool DllScan::holdsWindows(const std::string& root) {
  bool found = false;
  walk(root, [&](const std::string&, const std::vector<platform::FindEntry>& dlls) {
    // Each folder overwrites found, but the walk stops as soon as it is true, so it stays true.
    found = std::any_of(dlls.begin(), dlls.end(),
                        [](const platform::FindEntry& e) { return lowerCase(e.name) == "kernel32.dll"; });
    return !found;
  });
  return found;
}

std::vector<DllCandidate> DllScan::judge(const std::vector<std::string>& paths, const std::string& windowsDirectory) {
  std::vector<DllCandidate> rows;
  const std::string windowsLower = lowerCase(windowsDirectory);
  for (const std::string& path : paths) {
    if (yield_) yield_();
    platform::TypeLibInfo library;
    // A file without a readable type library is left out.
    if (platform_.typeLibReader().open(path, library) != platform::status::Success) continue;
    // Left out when the library was found in a file other than this exact path string.
    if (library.containingFile != path) continue;
    const std::string key = "typelib\\" + library.guid;
    if (!keyExists(key)) continue;
    // Only the first version and, below it, the first locale are judged.
    const std::string version = firstSubKey(key);
    const std::string locale = firstSubKey(key + "\\" + version);
    const std::string base = key + "\\" + version + "\\" + locale;
    const std::string path32 = defaultValue(base + "\\win32");
    const std::string path64 = defaultValue(base + "\\win64");
    // If either registered path is unjudgeable, the whole file is left out.
    if (isUnjudgeable(path32) || isUnjudgeable(path64)) continue;
    rows.push_back({path, library.guid, prepared(path32, windowsLower), prepared(path64, windowsLower)});
  }
  return rows;
}

std::vector<std::string> DllScan::orphans(const std::vector<DllCandidate>& rows) {
  std::vector<std::string> result;
  for (const DllCandidate& row : rows) {
    if (row.registered32.empty() && row.registered64.empty()) continue;
    const std::string own = lowerCase(row.path);
    // "D:\Old\x.dll" becomes "d:\old\x.dll". Against a registered "c:\windows\system32\x.dll" this
    // is an orphan.
    if (own == row.registered32 || own == row.registered64) continue;
    result.push_back(row.path);
  }
  return result;
}

}  // namespace pgv::shell
