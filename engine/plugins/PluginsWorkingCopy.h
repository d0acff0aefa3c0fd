#pragma once
// PluginsWorkingCopy: the plain INI text of the plug-ins file as the file "npl.pln" that
// the INI functions read and write, in a fresh folder of the user's own (local
// application data, else the program folder) named "PGVX-" and 16 random hexadecimal
// digits. It lives as long as this object: the destructor overwrites the file with
// zeros, deletes it and removes the folder.
//
// Cleaning up after others (before every operation): the copy that older versions kept
// in the Windows directory is wiped, and so are the folders of copies that a process
// which ended early left behind.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pgv::engine {

class PluginsWorkingCopy {
 public:
  static constexpr const char* kFileName = "npl.pln";
  static constexpr const char* kFolderPrefix = "PGVX-";

  PluginsWorkingCopy() = default;
  ~PluginsWorkingCopy();
  PluginsWorkingCopy(const PluginsWorkingCopy&) = delete;
  PluginsWorkingCopy& operator=(const PluginsWorkingCopy&) = delete;

  // Makes (or refills) the copy with plain. False when it cannot be written.
  bool fill(const std::vector<std::uint8_t>& plain);
  // The copy's content; false when there is no copy or it cannot be read.
  bool read(std::vector<std::uint8_t>& plain) const;
  // The copy's Windows path; "" before fill().
  const std::string& path() const { return path_; }
  // Wipes and removes the copy and its folder.
  void remove();

  // The copy older versions kept: <Windows directory>\npl.pln.
  static std::string legacyPath();
  // Wipes the legacy copy and abandoned folders. A legacy copy is first handed to keep;
  // when keep returns false (its content could not be kept elsewhere) it stays.
  static void cleanUpAfterOthers(const std::function<bool(const std::vector<std::uint8_t>&)>& keep);

 private:
  bool makeFolder();

  std::string folder_;
  std::string path_;
};

}  // namespace pgv::engine
