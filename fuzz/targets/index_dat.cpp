// index.dat containers of the URL cache (the temporary internet files, the history, the
// cookies): the parser, then the edits the cleaners make on a file that parsed. A file
// the index wrote must parse again and hold what it was left with.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/FuzzMachine.h"
#include "platform/common/UrlCacheIndex.h"

using pgv::platform::UrlCacheIndex;
using pgv::platform::UrlCacheRecord;

namespace {

void checkReparses(const UrlCacheIndex& index, const char* after) {
  std::string problem;
  const auto again = UrlCacheIndex::parse(index.bytes(), problem);
  if (!again) pgv::fuzz::fail(std::string("the file written after ") + after + " does not parse: " + problem);
  if (again->size() != index.size()) pgv::fuzz::fail(std::string("the file written after ") + after + " holds other records");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string problem;
  auto index = UrlCacheIndex::parse(std::vector<std::uint8_t>(data, data + size), problem);
  if (!index) {
    if (problem.empty()) pgv::fuzz::fail("a file refused without a reason");
    return 0;
  }
  (void)index->subfolders();
  const std::vector<UrlCacheRecord> records = index->records();
  if (!records.empty()) {
    if (!index->find(records.front().url)) pgv::fuzz::fail("a listed record is not found by its URL");
    index->remove(records.front().url);
    checkReparses(*index, "a removal");
  }
  UrlCacheRecord record;
  record.url = "Visited: user@http://fuzz.example/";
  record.type = pgv::platform::cacheentry::Normal | pgv::platform::cacheentry::History;
  if (index->add(record)) {
    checkReparses(*index, "an addition");
    if (!index->find(record.url)) pgv::fuzz::fail("an added record is not found");
  }
  index->clear();
  checkReparses(*index, "clearing");
  return 0;
}
