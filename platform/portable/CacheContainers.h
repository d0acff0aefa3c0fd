#pragma once
// The URL cache containers of a machine folder: the temporary internet files
// (<Cache>\Content.IE5), the history (<History>\History.IE5) and the cookies (<Cookies>),
// one index.dat each, found from the Shell Folders values of the machine's registry.
//
// An index is read anew by every call, except while it has changes of its own waiting:
// those stay in memory (so that a run's thousands of removals cost one write, not one
// each) until flush() writes them back with an atomic replace (a temporary file beside
// it, flushed, renamed over it), so a file on disk is always whole. A file that cannot
// be parsed is never written; problem() says which file and what is wrong.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/common/UrlCacheIndex.h"

namespace pgv::platform::portable {

class CacheContainers {
 public:
  enum Kind { Content = 0, History = 1, Cookies = 2 };

  CacheContainers(Files& files, Registry& registry) : files_(files), registry_(registry) {}

  // The container a URL belongs to, by its prefix ("Visited:", "Cookie:", else content).
  static Kind kindOf(std::string_view url);
  // The container's folder (a Windows path, no trailing backslash); "" when the machine
  // names no such folder.
  std::string folder(Kind kind);
  // The container's index. FileNotFound when it has no index.dat (an empty container),
  // InvalidData when the file cannot be used (problem() says why).
  [[nodiscard]] Status open(Kind kind, UrlCacheIndex*& index);
  // A new empty index for a container that has none (its folder is created). The
  // format follows the machine's other containers, Windows' when there are none.
  [[nodiscard]] Status create(Kind kind, UrlCacheIndex*& index);
  void markChanged(Kind kind) { containers_[kind].changed = true; }
  // Writes every changed index back.
  [[nodiscard]] Status flush();

  // The full path of a record's cached file; "" when it has none, or when the names in
  // the record would lead out of the container's folder.
  std::string localPath(Kind kind, const UrlCacheIndex& index, const UrlCacheRecord& record);
  // Deletes a record's cached file with a plain delete (a read-only file too). Success
  // when it is gone or never was; a link in the way is never followed (the folder or
  // subfolder being a link means the file is left alone).
  [[nodiscard]] Status deleteCachedFile(Kind kind, const UrlCacheIndex& index, const UrlCacheRecord& record);

  const std::string& problem() const { return problem_; }

 private:
  struct Loaded {
    std::optional<UrlCacheIndex> index;
    std::string path;  // the index.dat it was read from
    bool changed = false;
  };

  Status read(const std::string& path, std::vector<std::uint8_t>& bytes);
  Status write(const std::string& path, const std::vector<std::uint8_t>& bytes);
  bool isPlainFolder(const std::string& path);

  Files& files_;
  Registry& registry_;
  std::array<Loaded, 3> containers_;
  std::string problem_;
};

}  // namespace pgv::platform::portable
