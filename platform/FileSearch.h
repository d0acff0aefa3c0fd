#pragma once
// The file search of Windows (FindFirstFileA / FindNextFileA / FindClose) asked one
// question: does a path name an ordinary file that exists?
//
// Windows semantics, on every backend:
//  - wildcards (* and ?) in the last component act as patterns, matched without regard
//    to letter case against long and 8.3 names; a wildcard in a folder component names
//    no folder;
//  - every component matches without regard to letter case;
//  - only ordinary files count: folders, hidden files and system files never match;
//  - the drive that maps to the host's root folder (Wine's usual Z:) never matches: a
//    path on it is missing and nothing on it is ever searched;
//  - a relative path, an empty path or a device path (\\?\, \\.\) names nothing.
//
// Result: Success when at least one ordinary file matches; FileNotFound when the search
// ran and none does (a missing folder, an invalid name or the host-root drive
// included); any other code when the search itself could not run, such as NotReady for
// a drive without its medium.

#include <memory>
#include <string_view>

#include "platform/Files.h"
#include "platform/Status.h"

namespace pgv::platform {

class FileSearch {
 public:
  virtual ~FileSearch() = default;
  [[nodiscard]] virtual Status findOrdinaryFile(std::string_view pattern) = 0;
};

// A search over the files of the platform that files belongs to (the machine folder, or
// the running Windows). It may remember what it learnt about folders while it lives, so
// keep one only for one pass (a scan), not across changes to the files.
std::unique_ptr<FileSearch> openFileSearch(Files& files);

}  // namespace pgv::platform
