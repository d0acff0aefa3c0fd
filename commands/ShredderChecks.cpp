// The shredder commands' checks and questions.

#include "commands/ShredderChecks.h"

#include <cstdio>
#include <string_view>

#include "shell/Texts.h"

namespace pgv::shell {
namespace {

// True for an empty text or one made only of spaces.
bool isBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// Replaces the first "%1", "%2", ... of text by the values in order.
std::string fillIn(std::string text, const std::vector<std::string>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string mark = "%" + std::to_string(i + 1);
    // Only the first occurrence of each mark is replaced: "Shred %1 in %2" with {"*.tmp", "C:\x"}
    // gives "Shred *.tmp in C:\x".
    if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), values[i]);
  }
  return text;
}

// 12, 1.5: as a user types kilobytes.
std::string kilobyteText(double kb) {
  char buffer[32];
  // %g drops trailing zeros, so 12.0 is written "12" and 1.5 is written "1.5".
  std::snprintf(buffer, sizeof buffer, "%g", kb);
  return buffer;
}

}  // namespace

bool isUsablePath(const std::string& path) {
  // The length must be below MaxPath, so at most MaxPath - 1 characters are accepted.
  if (isBlank(path) || path.size() >= platform::MaxPath) return false;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    // Control characters, 0x00 to 0x1F and 0x7F, are rejected.
    if (byte < 0x20 || byte == 0x7F) return false;
    if (std::string_view("<>|*?\"").find(c) != std::string_view::npos) return false;
  }
  return true;
}

std::vector<std::string> missingPaths(platform::Files& files, const std::vector<std::string>& paths, PathKind kind) {
  std::vector<std::string> missing;
  for (const std::string& path : paths) {
    if (isBlank(path)) continue;
    const std::uint32_t attributes = files.attributes(path);
    // Invalid attributes mean the path does not exist; otherwise the Directory bit tells a folder
    // from a file.
    const bool folder = attributes != platform::attr::Invalid && (attributes & platform::attr::Directory) != 0;
    // A path counts as there only when it exists and its kind matches the kind asked for.
    const bool there = attributes != platform::attr::Invalid && folder == (kind == PathKind::Folder);
    if (!there) missing.push_back(path);
  }
  return missing;
}

std::string notFoundText(Texts& texts, const std::vector<std::string>& missing, PathKind kind) {
  std::string text = texts(kind == PathKind::File ? "msgFilesNotFound" : "msgFoldersNotFound");
  for (const std::string& path : missing) text += "\n" + path;
  return text;
}

std::string deleteByTypeQuestion(Texts& texts, const std::string& folder, const std::string& type, double maxKb,
                                 double minKb) {
  // Both bounds at zero mean no size limit. Otherwise the minimum fills %1 and the maximum fills
  // %2.
  const std::string sizes = (maxKb == 0 && minKb == 0)
                                ? texts("msgAnySize")
                                : fillIn(texts("msgSizeRange"), {kilobyteText(minKb), kilobyteText(maxKb)});
  return fillIn(texts("msgDeleteByTypeAsk"), {type, folder, sizes});
}

}  // namespace pgv::shell
