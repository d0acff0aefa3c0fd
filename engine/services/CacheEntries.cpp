// Emptying the URL cache entry by entry.

#include "engine/services/CacheEntries.h"

#include <string>

#include "engine/api/IE.h"
#include "engine/services/SkipFailure.h"

namespace pgv::engine {

void deleteEveryCacheEntry(pgv::IE& ie) {
  const std::string list = ie.get_cache_list();
  if (list.empty()) return;
  // "a||" yields "a" and then "": start 3 finds no cut, so substr(3) passes an empty piece to
  // delete_cache_entry.
  for (std::string::size_type start = 0;;) {
    const auto cut = list.find("||", start);
    const std::string url = list.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
    skipFailure([&] { ie.delete_cache_entry(url); });
    if (cut == std::string::npos) return;
    start = cut + 2;
  }
}

}  // namespace pgv::engine
