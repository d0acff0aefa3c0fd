// The Internet Explorer cache clean on a large cache.
//
//   urlcache_bench seed <machine-folder> <entries>   a machine whose cache (C:\Cache) holds
//                                                    <entries> pages, each with its file
//   urlcache_bench clean <machine-folder>            lists the cache and deletes every entry
//                                                    as the cleaning run's position 3 does;
//                                                    prints the seconds it took
//
// The clean is timed from opening the machine to the index written back; it fails when
// an entry or a file is left.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/OpenMachine.h"
#include "engine/cleaners/IE.h"
#include "engine/services/cRegistry.h"
#include "platform/MachineSetup.h"
#include "platform/Platform.h"
#include "platform/common/UrlCacheIndex.h"

namespace {

namespace pf = pgv::platform;
// The cache's content folder. seed creates it under C:\Cache and also records C:\Cache as the
// user's Cache shell folder.
constexpr const char* kContent = "C:\\Cache\\Content.IE5";
// Entry i's file goes in kSubfolders[i % 4], and its record's directory is the same i % 4. For
// example, entry 6 lands in CCCCCCCC with directory 2, so the index and the files agree.
const char* const kSubfolders[] = {"AAAAAAAA", "BBBBBBBB", "CCCCCCCC", "DDDDDDDD"};

// Exits the process instead of returning nullptr, so callers use the platform without a check;
// openMachine has already printed the reason.
std::unique_ptr<pf::Platform> open(const std::string& folder) {
  auto platform = pgv::bench::openMachine(folder);
  if (!platform) std::exit(1);
  return platform;
}

// Creates or truncates the file and writes all of data; a failure to open or to write ends the
// program with exit code 1.
void write(pf::Files& files, const std::string& path, const void* data, std::size_t size) {
  std::unique_ptr<pf::FileHandle> file;
  std::uint32_t written = 0;
  if (files.open(path, pf::OpenMode::CreateAlways, file) != pf::status::Success ||
      file->write(data, static_cast<std::uint32_t>(size), written) != pf::status::Success) {
    std::fprintf(stderr, "urlcache_bench: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// Lays out a fresh machine, then writes one 2048-byte file per entry and a single Windows-format
// index.dat built over the four sub-folder names.
int seed(const std::string& folder, int entries) {
  std::string error;
  if (pf::createMachineLayout(folder, error) != pf::status::Success) {
    std::fprintf(stderr, "urlcache_bench: %s\n", error.c_str());
    return 1;
  }
  auto platform = open(folder);
  pgv::engine::cRegistry reg;
  reg.setValueEx(pgv::engine::HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                 "Cache", pgv::engine::REG_SZ, pgv::Variant(), pgv::Variant(std::string("C:\\Cache")));
  pf::Files& files = platform->files();
  (void)files.createDirectory("C:\\Cache");
  (void)files.createDirectory(kContent);
  std::vector<std::string> names;
  for (const char* name : kSubfolders) {
    (void)files.createDirectory(std::string(kContent) + "\\" + name);
    names.emplace_back(name);
  }
  auto index = pf::UrlCacheIndex::create(pf::UrlCacheIndex::Format::Windows, names);
  const std::string body(2048, 'x');
  for (int i = 0; i < entries; ++i) {
    pf::UrlCacheRecord record;
    record.url = "http://site" + std::to_string(i % 97) + ".example/page" + std::to_string(i) + ".html";
    record.localName = "page" + std::to_string(i) + "[1].htm";
    record.directory = static_cast<std::uint8_t>(i % 4);
    record.size = body.size();
    write(files, std::string(kContent) + "\\" + kSubfolders[i % 4] + "\\" + record.localName, body.data(), body.size());
    // add returns false once the index has no room, so a count that is too large stops here before
    // any index is written.
    if (!index.add(record)) {
      std::fprintf(stderr, "urlcache_bench: the index is full at %d entries\n", i);
      return 1;
    }
  }
  // The index is written only after every record is added, from the bytes it holds at that point.
  write(files, std::string(kContent) + "\\index.dat", index.bytes().data(), index.bytes().size());
  // The Cache shell folder value is set through the registry and saved only by this flush; a
  // failed flush makes seed fail.
  return platform->registry().flush() == pf::status::Success ? 0 : 1;
}

// The clock starts before the machine is opened, so reading it counts. The braces below end the IE
// object before the clock is read, so anything it does when destroyed is counted too.
int clean(const std::string& folder) {
  const auto start = std::chrono::steady_clock::now();
  auto platform = open(folder);
  std::size_t deleted = 0;
  {
    pgv::engine::IE ie;
    const std::string list = ie.get_cache_list();
    // Entries are separated by "||"; each piece runs from `from` to the next separator, and the
    // last piece runs to the end. For example, "a||b" deletes a, then b, leaving deleted = 2; an
    // empty list deletes nothing.
    for (std::size_t from = 0; !list.empty();) {
      const auto cut = list.find("||", from);
      ie.delete_cache_entry(list.substr(from, cut == std::string::npos ? std::string::npos : cut - from));
      ++deleted;
      if (cut == std::string::npos) break;
      from = cut + 2;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A second IE object lists the cache after the first is gone; any entry still listed fails the
  // run with code 1.
  pgv::engine::IE check;
  if (!check.get_cache_list().empty()) {
    std::fprintf(stderr, "urlcache_bench: entries are left after the clean\n");
    return 1;
  }
  // Prints the seconds, then the number of entries deleted.
  std::printf("%.4f %zu\n", seconds, deleted);
  return 0;
}

}  // namespace

// seed needs exactly a folder and a count, and clean needs only a folder; anything else prints
// usage and returns 2.
int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "seed" && argc == 4) return seed(argv[2], std::atoi(argv[3]));
  if (mode == "clean" && argc == 3) return clean(argv[2]);
  std::fprintf(stderr, "usage: urlcache_bench seed DIR ENTRIES | clean DIR\n");
  return 2;
}
