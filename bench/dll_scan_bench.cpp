// The DLL cleaner's scan run alone on a machine folder, for bench/dll-scan.sh to time
// against `find -iname '*.dll'` over the same drive.
//
//   dll_scan_bench make MACHINE    a machine whose drive C: holds 100,000 files in 5,000
//                                  folders, 2,000 of them DLLs, 200 of those with a
//                                  registered type library (100 registered elsewhere)
//   dll_scan_bench scan MACHINE    the drive walk and the judgement of every candidate;
//                                  prints "seconds S (walk W) candidates C orphans O"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/OpenMachine.h"
#include "commands/DllScan.h"
#include "engine/services/cRegistry.h"
#include "platform/Platform.h"
#include "platform/common/TypeLibImageWriter.h"

namespace {

namespace fs = std::filesystem;

void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

pgv::platform::GuidBytes libid(std::uint32_t n) {
  return pgv::platform::makeGuid(n, 0xBE5C, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x15});
}

std::unique_ptr<pgv::platform::Platform> open(const std::string& machine) { return pgv::bench::openMachine(machine); }

int make(const std::string& machine) {
  if (!pgv::bench::createMachine(machine)) return 1;
  auto platform = open(machine);
  if (!platform) return 1;
  const std::string drive = machine + "/drive_c";
  int dll = 0;
  for (int folder = 0; folder < 5000; ++folder) {
    const std::string windows = "Apps" + std::to_string(folder / 100) + "\\Part" + std::to_string(folder % 100);
    const std::string host = drive + "/Apps" + std::to_string(folder / 100) + "/Part" + std::to_string(folder % 100);
    fs::create_directories(host);
    int files = 20;
    if (folder % 5 < 2) {
      // Every tenth DLL carries a library; half of those are registered for this copy.
      const int n = dll++;
      const std::string name = "module" + std::to_string(n) + ".dll";
      if (n % 10 == 0) {
        const auto bytes = pgv::platform::peImageWithTypeLib(pgv::platform::msftLibraryImage(libid(n), 1, 0),
                                                             pgv::platform::PeKind::Pe32);
        write(host + "/" + name, std::string(bytes.begin(), bytes.end()));
        const std::string registered = n % 20 == 0 ? "C:\\" + windows + "\\" + name : "C:\\Elsewhere\\" + name;
        pgv::engine::cRegistry reg;
        const std::string key = "TypeLib\\" + pgv::platform::guidRegistryForm(libid(n)) + "\\1.0\\0\\win32";
        reg.setValueEx(pgv::engine::HKEY_CLASSES_ROOT, key, "", pgv::engine::REG_SZ, pgv::Variant(),
                       pgv::Variant(registered));
      } else {
        write(host + "/" + name, "MZ plain module");
      }
      --files;
    }
    for (int i = 0; i < files; ++i) write(host + "/data" + std::to_string(i) + ".txt", "some data");
  }
  return platform->registry().flush() == pgv::platform::status::Success ? 0 : 1;
}

int scan(const std::string& machine) {
  auto platform = open(machine);
  if (!platform) return 1;
  const auto start = std::chrono::steady_clock::now();
  pgv::shell::DllScan scan(*platform, nullptr, nullptr);
  const std::string found = scan.collectCandidates("C:");
  const double walked = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::vector<std::string> paths;
  for (std::size_t at = 1; at < found.size();) {
    const auto bar = found.find('|', at);
    paths.push_back(found.substr(at, bar - at));
    at = bar == std::string::npos ? found.size() : bar + 1;
  }
  const auto rows = scan.judge(paths, platform->system().windowsDirectory());
  const auto orphans = pgv::shell::DllScan::orphans(rows);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("seconds %.3f (walk %.3f) candidates %zu orphans %zu\n", seconds, walked, paths.size(), orphans.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "make") return make(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "scan") return scan(argv[2]);
  std::fprintf(stderr, "usage: dll_scan_bench make|scan MACHINE\n");
  return 2;
}
