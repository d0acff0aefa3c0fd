#pragma once
// Emptying Internet Explorer's URL cache entry by entry, as the cleaning runs do it: the
// list from get_cache_list split at "||", then delete_cache_entry for every piece, first
// to last (an empty list: no call). A piece that cannot be deleted is skipped.

namespace pgv {
class IE;
}

namespace pgv::engine {

void deleteEveryCacheEntry(pgv::IE& ie);

}  // namespace pgv::engine
