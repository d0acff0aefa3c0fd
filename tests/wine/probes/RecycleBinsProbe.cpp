// recycle-probe: the Win32 recycle bins of the Windows it runs on. Prints every file the
// bins' list names (the path, a TAB, the size), then "list", "contents" (items and
// bytes); then "walk" and the files of the drives' bin folders as the Windows rules list
// them for the user whose SID is the first argument; with a second argument "empty",
// "empty" with the status of emptying the bins, and the list and the count once more.
// The Wine tests run it to see what the backend sees.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/RecycleBins.h"
#include "platform/common/RecycleBinFolders.h"

namespace {

void report(pgv::platform::RecycleBins& bins) {
  std::vector<pgv::platform::RecycledItem> items;
  const pgv::platform::Status listed = bins.list(items);
  for (const auto& item : items) std::printf("%s\t%llu\n", item.path.c_str(), static_cast<unsigned long long>(item.size));
  std::printf("list\t%ld\n", static_cast<long>(listed));
  std::uint64_t count = 0, bytes = 0;
  const pgv::platform::Status counted = bins.contents(count, bytes);
  std::printf("contents\t%llu\t%llu\t%ld\n", static_cast<unsigned long long>(count),
              static_cast<unsigned long long>(bytes), static_cast<long>(counted));
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto platform = pgv::platform::openPlatform({}, error);
  if (!platform) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  pgv::platform::setCurrent(platform.get());
  const auto bins = pgv::platform::openRecycleBins(*platform);
  report(*bins);
  pgv::platform::BinRules rules;
  rules.indexStays = true;
  rules.userSid = argc > 1 ? argv[1] : "";
  std::vector<pgv::platform::RecycledItem> walked;
  for (const std::string& bin : pgv::platform::recycleBinFolders(platform->files())) {
    pgv::platform::listRecycleBin(platform->files(), bin, rules, walked);
  }
  std::printf("walk\n");
  for (const auto& item : walked) std::printf("%s\t%llu\n", item.path.c_str(), static_cast<unsigned long long>(item.size));
  if (argc > 2 && std::strcmp(argv[2], "empty") == 0) {
    std::printf("empty\t%ld\n", static_cast<long>(bins->emptyAll()));
    report(*bins);
  }
  return 0;
}
