// Helpers of the engine library outside any class.

#include "engine/services/ModuleHelpers.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "engine/services/INI.h"
#include "platform/Codepage.h"
#include "platform/Platform.h"

namespace pgv::engine {
std::string EngineMessageFile() {
  platform::Platform& p = platform::current();
  // The engine's own setting first; without one, the language the user chose in the
  // program, so that log texts never come in another language than the windows.
  std::string language = p.settings().get("QMR", "Lang", "Lang", "");
  if (language.empty()) language = p.settings().get("PGVX", "Lang", "Lang", "English");
  const bool english = platform::equalsNoCase(language, "ENGLISH");
  return p.system().programFolder() + (english ? "\\skin\\msgs.ini" : "\\skin\\msgsg.ini");
}

namespace {

// The texts of one message file as read so far. A clean logs a line for each item it
// removes: the file is looked at again at most once a second, and read again only when
// it moved, or its size or time of last change differs.
struct MessageTexts {
  std::mutex lock;
  std::string file;  // the Windows path, and the machine folder behind it
  std::string hostPath;
  std::uint64_t size = 0;
  std::int64_t lastWrite = 0;
  std::chrono::steady_clock::time_point lookedAt;
  std::unordered_map<std::string, std::string> texts;
};

// Goes with the engine library when it is unloaded.
MessageTexts& messageTexts() {
  static MessageTexts texts;
  return texts;
}

// Whether the texts read so far are still those of the file; when not, they are dropped.
bool stillTheSame(MessageTexts& known, const std::string& file) {
  const auto now = std::chrono::steady_clock::now();
  platform::Files& files = platform::current().files();
  const std::string hostPath = files.hostPath(file);
  if (hostPath.empty()) return false;
  if (known.file == file && known.hostPath == hostPath && now - known.lookedAt < std::chrono::seconds(1)) return true;
  platform::FindEntry info;
  if (files.fileInfo(file, info) != platform::status::Success) return false;
  if (known.file != file || known.hostPath != hostPath || known.size != info.size ||
      known.lastWrite != info.lastWriteUnix) {
    known.texts.clear();
    known.file = file;
    known.hostPath = hostPath;
    known.size = info.size;
    known.lastWrite = info.lastWriteUnix;
  }
  known.lookedAt = now;
  return true;
}

}  // namespace

std::string EngineMessage(std::string_view key) {
  const std::string file = EngineMessageFile();
  MessageTexts& known = messageTexts();
  std::lock_guard<std::mutex> guard(known.lock);
  if (!stillTheSame(known, file)) {
    known.texts.clear();
    known.file.clear();
    return INI().GetFromINI(file, "QMR", std::string(key));
  }
  const auto [at, added] = known.texts.try_emplace(std::string(key));
  if (added) at->second = INI().GetFromINI(file, "QMR", std::string(key));
  return at->second;
}

std::string SpecialFolder(int csidl) {
  std::string path;
  if (platform::current().system().specialFolder(csidl | platform::csidl::FlagCreate, path) !=
      platform::status::Success) {
    return {};
  }
  path = TextBeforeNul(path);
  if (const std::string trimmed = trimBlanks(path); !trimmed.empty() && trimmed.back() == '\\') {
    path = trimmed.substr(0, trimmed.size() - 1);
  }
  return path;
}

std::string WindowsFolder() {
  const std::string dir = trimBlanks(TextBeforeNul(platform::current().system().windowsDirectory()));
  return dir.empty() ? "C:\\WINDOWS" : dir;
}

int PlatformFamily() {
  platform::OsVersion version;
  if (!platform::current().system().version(version)) return -1;
  switch (version.platformId) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    default: return -1;
  }
}

}  // namespace pgv::engine
