// What a preview has removed, by path.

#include "platform/recording/RemovalMarks.h"

#include <new>

namespace pgv::platform {
namespace {

bool isDotEntry(const std::string& name) { return name == "." || name == ".."; }

// The part of a key before its last backslash, or empty when it has none; the empty view ends the
// climb in underRemovedLink, as in "C:\A\B" to "C:\A" to "C:" to empty.
std::string_view folderOf(std::string_view key) {
  const auto cut = key.find_last_of('\\');
  return cut == std::string_view::npos ? std::string_view() : key.substr(0, cut);
}

}  // namespace

std::string previewKey(std::string_view path) {
  std::string key;
  assignPreviewKey(key, path);
  return key;
}

// Only trailing separators of either kind are cut, so "c:\tmp\" and "C:\TMP" both give "C:\TMP";
// separators inside the path stay as they are.
void assignPreviewKey(std::string& key, std::string_view path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  key.clear();
  appendPreviewKey(key, path);
}

void appendPreviewKey(std::string& key, std::string_view name) {
  // Only the newly appended part is upper-cased, so a key built up name by name is not walked
  // again.
  const std::size_t from = key.size();
  key.append(name);
  // ASCII only, as the C locale's toupper does, without its per-character call.
  for (std::size_t i = from; i < key.size(); ++i) {
    if (key[i] >= 'a' && key[i] <= 'z') key[i] = static_cast<char>(key[i] - 'a' + 'A');
  }
}

RemovalMarks::Folder* RemovalMarks::folder(std::string_view folderKey) {
  // Consecutive look-ups in the same folder skip the map; the key is copied, so the caller's view
  // need not outlive the call.
  if (lastFolder_ && lastFolderKey_ == folderKey) return lastFolder_;
  const auto found = folders_->find(folderKey);
  if (found == folders_->end()) return nullptr;
  lastFolder_ = found->second;
  lastFolderKey_.assign(folderKey);
  return lastFolder_;
}

RemovalMarks::Located RemovalMarks::locate(std::string_view key) {
  const auto cut = key.find_last_of('\\');
  // A key with no separator, or any key while no folder is entered, lies elsewhere: null folder
  // and kNotListed.
  if (cut == std::string_view::npos || folders_->empty()) return {};
  Folder* listed = folder(key.substr(0, cut));
  if (!listed) return {};
  const auto found = listed->byName.find(key.substr(cut + 1));
  // The folder is listed but this name is not in it: remove then keeps the path in the set, and
  // does not count it for removedBeforeListing_.
  if (found == listed->byName.end()) return {listed, kNotListed};
  // The shared entry is returned, so "readme.txt" and "README.TXT" in one listing mark one slot.
  return {listed, listed->same[found->second]};
}

RemovalMarks::Folder& RemovalMarks::enter(std::string_view folderKey, const std::vector<FindEntry>& listing) {
  // Entering a folder again returns its existing state; the new listing is ignored.
  if (Folder* known = folder(folderKey)) return *known;
  // The state lives in the arena and is never destroyed; the listing is only pointed to.
  Folder* state = ::new (arena_.allocate(sizeof(Folder), alignof(Folder))) Folder(&arena_);
  state->listing = &listing;
  state->same.resize(listing.size());
  state->removed.assign(listing.size(), false);
  state->byName.reserve(listing.size());
  // Paths removed here before the listing keep their marks.
  const auto before = removedBeforeListing_.find(folderKey);
  // Only when paths were removed here before the listing is each name looked up in the set.
  const bool takeOver = before != removedBeforeListing_.end() && before->second != 0;
  std::string name;
  std::string key;
  for (std::uint32_t i = 0; i < listing.size(); ++i) {
    state->same[i] = i;
    if (isDotEntry(listing[i].name)) continue;
    name.clear();
    appendPreviewKey(name, listing[i].name);
    const auto [at, fresh] = state->byName.try_emplace(std::pmr::string(name, &arena_), i);
    // A name equal to an earlier one but for case shares that entry's mark and is not counted
    // again in names.
    if (!fresh) {
      state->same[i] = at->second;
      continue;
    }
    ++state->names;
    if (!takeOver) continue;
    key.assign(folderKey);
    key += '\\';
    key += name;
    // The path also stays in the set; its mark is now copied into the listing.
    if (removedPaths_->find(std::string_view(key)) != removedPaths_->end()) {
      state->removed[i] = true;
      ++state->removedNames;
    }
  }
  folders_->emplace(std::pmr::string(folderKey, &arena_), state);
  lastFolder_ = state;
  lastFolderKey_.assign(folderKey);
  return *state;
}

bool RemovalMarks::underRemovedLink(std::string_view key) const {
  if (removedLinks_->empty()) return false;
  // Climbs through every ancestor of the key; the key's own mark is checked by the caller.
  for (std::string_view at = folderOf(key); !at.empty(); at = folderOf(at)) {
    if (removedLinks_->find(at) != removedLinks_->end()) return true;
  }
  return false;
}

bool RemovalMarks::removed(const Located& at, std::string_view key) const {
  // A listed entry answers by its mark alone; the set is asked only for paths outside listings.
  if (at.entry != kNotListed) {
    if (at.folder->removed[at.entry]) return true;
  } else if (!removedPaths_->empty() && removedPaths_->find(key) != removedPaths_->end()) {
    return true;
  }
  return underRemovedLink(key);
}

void RemovalMarks::remove(const Located& at, std::string_view key, bool linkToFolder) {
  // A link is kept whether or not it is listed, so that paths below it are hidden from then on.
  if (linkToFolder) removedLinks_->emplace(key);
  if (at.entry != kNotListed) {
    // The guard keeps removedNames from counting an entry twice when it is removed again.
    if (!at.folder->removed[at.entry]) {
      at.folder->removed[at.entry] = true;
      ++at.folder->removedNames;
    }
    return;
  }
  removedPaths_->emplace(key);
  // Counted per folder only when that folder is not listed whole, so that a later enter knows to
  // take these marks over.
  if (!at.folder) {
    const auto cut = key.find_last_of('\\');
    if (cut != std::string_view::npos) ++removedBeforeListing_[std::string(key.substr(0, cut))];
  }
}

void RemovalMarks::restore(std::string_view key) {
  // The link mark goes first, so paths below it are no longer hidden through it; only the marks
  // set on them directly remain.
  removedLinks_->erase(std::pmr::string(key, &arena_));
  const Located at = locate(key);
  if (at.entry != kNotListed) {
    if (at.folder->removed[at.entry]) {
      at.folder->removed[at.entry] = false;
      --at.folder->removedNames;
    }
    return;
  }
  removedPaths_->erase(std::pmr::string(key, &arena_));
}

}  // namespace pgv::platform
