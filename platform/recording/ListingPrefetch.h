#pragma once
// Folder listings read ahead on a second thread during a preview.
//
// A preview walks a folder tree the way the clean will: it lists a folder, then each of
// its sub-folders in turn. The disk does not change during a preview, so the listings of
// the sub-folders can be read while the engines are still busy with the folder before:
// the reading (a system call or two per entry) and the engines' work then overlap on two
// processor cores, and the result is the listing the engines would have read themselves.
// Reading a listing costs more than the engines' work on it, so two threads read where
// there are two cores or more: the engines' thread waits less.
//
// Only a Files whose find() may run beside its other calls is read ahead
// (Files::findsConcurrently()). The listings are a preview's, without the stored hidden
// and system attributes (Files::findWithoutStoredAttributes()).

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Files.h"

namespace pgv::platform {

class ListingPrefetch {
 public:
  explicit ListingPrefetch(Files& files) : files_(files) {}
  // Waits for a listing being read, drops the rest.
  ~ListingPrefetch();
  ListingPrefetch(const ListingPrefetch&) = delete;
  ListingPrefetch& operator=(const ListingPrefetch&) = delete;

  // Asks for the listings of patterns (as Files::find takes them), each with the key under
  // which take() finds it. They are read before anything asked for earlier and not yet
  // begun, in the order given: a walk goes into the sub-folders of the folder it has just
  // listed before it goes on with that folder's neighbours.
  void request(std::vector<std::pair<std::string, std::string>> patternsAndKeys);

  // The listing asked for under key, waiting while it is being read. False when it was
  // never asked for or its reading has not begun (it is then dropped): the caller lists
  // the folder itself rather than wait behind other folders.
  bool take(const std::string& key, Status& status, std::vector<FindEntry>& entries);

 private:
  struct Listing {
    bool started = false;
    bool done = false;
    Status status = status::Success;
    std::vector<FindEntry> entries;
  };

  void run();

  Files& files_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::pair<std::string, std::string>> queue_;  // pattern, key
  std::unordered_map<std::string, Listing> listings_;      // by key, from request to take
  bool stopping_ = false;
  std::vector<std::thread> workers_;  // started by the first request
};

}  // namespace pgv::platform
