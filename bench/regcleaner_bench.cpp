// Speed of the registry scan against the least any scan must do.
//
//   regcleaner_bench [entries] [runs]
//
// Builds a machine folder whose registry holds `entries` candidate entries (default
// 20,000), a quarter of each kind the scan looks at (App Paths, SharedDlls, Uninstall,
// open/save history), half of them pointing at files that exist and half at files that
// do not (in existing folders and in missing ones). Times ScanRegistry and, as the
// floor, a plain loop that asks for the attributes of the same paths; prints the
// medians and their ratio.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/OpenMachine.h"
#include "engine/regcleaner/Reg_Cleaner.h"
#include "engine/services/cRegistry.h"
#include "platform/Platform.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace pf = pgv::platform;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

struct Counter : pgv::Reg_CleanerListener {
  std::size_t found = 0;
  void FoundError(const std::string&) override { ++found; }
};

constexpr const char* kWindows = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

void setString(std::int32_t root, const std::string& key, const std::string& name, const std::string& value) {
  pgv::engine::cRegistry reg;
  reg.setValueEx(root, key, name, pgv::engine::REG_SZ, pgv::Variant(), pgv::Variant(value));
}

// The file of entry i: present for even i; odd ones are missing, half of them in a
// folder that exists.
std::string pathOf(int i) {
  const int folder = (i / 2) % 200;
  char text[96];
  if (i % 2 == 0) std::snprintf(text, sizeof text, "C:\\Data\\F%03d\\file%05d.dll", folder, i);
  else if (i % 4 == 1) std::snprintf(text, sizeof text, "C:\\Data\\F%03d\\gone%05d.dll", folder, i);
  else std::snprintf(text, sizeof text, "C:\\Removed\\R%03d\\gone%05d.dll", folder, i);
  return text;
}

void seed(pf::Platform& platform, int entries) {
  pf::Files& files = platform.files();
  (void)files.createDirectory("C:\\Data");
  for (int f = 0; f < 200; ++f) {
    char folder[32];
    std::snprintf(folder, sizeof folder, "C:\\Data\\F%03d", f);
    (void)files.createDirectory(folder);
  }
  const std::string windows = kWindows;
  for (int i = 0; i < entries; ++i) {
    const std::string path = pathOf(i);
    if (i % 2 == 0) {
      std::unique_ptr<pf::FileHandle> file;
      (void)files.open(path, pf::OpenMode::CreateAlways, file);
    }
    const std::string n = std::to_string(i);
    switch ((i / 2) % 4) {  // every kind gets present and missing files
      case 0: setString(pgv::engine::HKEY_LOCAL_MACHINE, windows + "\\App Paths\\app" + n + ".exe", "", "\"" + path + "\""); break;
      case 1: {
        pgv::engine::cRegistry reg;
        reg.setValueEx(pgv::engine::HKEY_LOCAL_MACHINE, windows + "\\SharedDlls", path, pgv::engine::REG_DWORD,
                       pgv::Variant(), pgv::Variant(std::int32_t{1}));
        break;
      }
      case 2:
        setString(pgv::engine::HKEY_LOCAL_MACHINE, windows + "\\Uninstall\\Program" + n, "UninstallString",
                  "\"" + path + "\" /S");
        break;
      default:
        setString(pgv::engine::HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSaveMRU\\*",
                  "v" + n, path);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int entries = argc > 1 ? std::max(4, std::atoi(argv[1])) : 20000;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  char folder[] = "/tmp/regcleaner_bench.XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  const std::string machine = std::string(folder) + "/machine";
  if (!pgv::bench::createMachine(machine)) return 1;
  auto platform = pgv::bench::openMachine(machine);
  if (!platform) return 1;
  seed(*platform, entries);

  std::vector<std::string> paths;
  for (int i = 0; i < entries; ++i) paths.push_back(pathOf(i));

  std::vector<double> scans, floors;
  std::size_t found = 0, missing = 0;
  for (int run = 0; run < runs; ++run) {
    auto start = Clock::now();
    missing = 0;
    for (const std::string& path : paths) {
      if (platform->files().attributes(path) == pf::attr::Invalid) ++missing;
    }
    floors.push_back(millisecondsSince(start));

    Counter counter;
    start = Clock::now();
    pgv::engine::Reg_Cleaner cleaner;
    cleaner.setListener(&counter);
    cleaner.ScanRegistry();
    scans.push_back(millisecondsSince(start));
    found = counter.found;
  }
  pf::setCurrent(nullptr);
  platform.reset();
  std::system((std::string("rm -rf '") + folder + "'").c_str());

  const double scan = median(scans), floor = median(floors);
  std::printf("entries=%d found=%zu missing=%zu scan_ms_median=%.3f floor_ms_median=%.3f ratio=%.2f\n", entries, found,
              missing, scan, floor, scan / floor);
  return found == missing ? 0 : 3;
}
