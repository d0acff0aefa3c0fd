#pragma once
// The search of the DLL cleaner: the walk of a drive for *.dll files, the check for
// another Windows installation, and the judgement of each candidate against the
// registered copy of its type library.
//
// A *.dll file is a candidate when the path of its folder (in lower case) contains
// none of the excluded folder names; it is an orphan when it holds a type library that
// is registered, for 32-bit or 64-bit Windows, for another file. The walk lists a
// folder's DLLs before those of its sub-folders, in the order the file search returns
// names, and never enters a link (it could lead out of the drive or in a circle).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace pgv::shell {

// One examined file: its path, its library's GUID, and the registered paths of that
// library prepared for comparison (lower case, %systemroot% replaced by the Windows
// directory); an empty path where none is registered.
struct DllCandidate {
  std::string path;
  std::string guid;
  std::string registered32;
  std::string registered64;
};

class DllScan {
 public:
  // Called now and then during long work: the number of folders examined so far.
  using Progress = std::function<void(std::uint64_t folders)>;
  // Called before each candidate is judged (pending window messages).
  using Yield = std::function<void()>;

  DllScan(platform::Platform& platform, Progress progress, Yield yield);

  // True when the folder path (ending in "\") contains an excluded folder name.
  static bool isExcludedFolder(const std::string& folder);

  // "|" + path of each candidate below root ("C:" or "C:\..."), as the found list holds them.
  std::string collectCandidates(const std::string& root);
  // True when a file named kernel32.dll lies anywhere below root.
  bool holdsWindows(const std::string& root);

  // Opens the library of each path and reads its registration; paths without a
  // registered library are left out. windowsDirectory is W of the comparison.
  std::vector<DllCandidate> judge(const std::vector<std::string>& paths, const std::string& windowsDirectory);
  // The orphans among rows: a registered path is set and the file is none of them.
  static std::vector<std::string> orphans(const std::vector<DllCandidate>& rows);

 private:
  // Walks the tree below folder; visit(folder, entries of "*.dll") returns false to stop
  // the whole walk.
  void walk(const std::string& folder, const std::function<bool(const std::string&, const std::vector<platform::FindEntry>&)>& visit);
  void tick();

  platform::Platform& platform_;
  Progress progress_;
  Yield yield_;
  std::uint64_t folders_ = 0;
  std::int64_t lastReport_ = 0;
};

}  // namespace pgv::shell
