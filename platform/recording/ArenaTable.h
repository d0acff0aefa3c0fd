#pragma once
// Tables of a preview that take their memory from one arena.
//
// What a preview learns lives as long as the preview and goes with it at once: its tables
// take their memory from a std::pmr::monotonic_buffer_resource instead of one allocation
// per entry, and a table whose memory all comes from the arena is never taken apart: the
// arena gives its memory back at once where the table's destructor would visit every entry.

#include <cstddef>
#include <functional>
#include <memory_resource>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace pgv::platform {

// Hashing that finds a key by a std::string_view without making a copy.
struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
};

template <typename Value>
using ArenaKeyMap = std::pmr::unordered_map<std::pmr::string, Value, KeyHash, std::equal_to<>>;
using ArenaKeySet = std::pmr::unordered_set<std::pmr::string, KeyHash, std::equal_to<>>;

// A table made in an arena and never destroyed: every byte of it belongs to the arena.
template <typename Table>
class InArena {
 public:
  explicit InArena(std::pmr::memory_resource* arena) { ::new (static_cast<void*>(storage_)) Table(arena); }
  InArena(const InArena&) = delete;
  InArena& operator=(const InArena&) = delete;
  Table* operator->() { return std::launder(reinterpret_cast<Table*>(storage_)); }
  const Table* operator->() const { return std::launder(reinterpret_cast<const Table*>(storage_)); }

 private:
  alignas(Table) unsigned char storage_[sizeof(Table)];
};

}  // namespace pgv::platform
