// What the encrypted plug-ins file costs on top of reading the same plug-ins from a
// plain INI file: Load_Extra_plugins (decrypt, private working copy, read, wipe) against
// the same INI reads of a plain copy that is simply left on the disk.
//
//   plugins_bench [plugins] [runs]
//
// Makes a machine folder in /tmp with a plug-ins file of `plugins` plug-ins (three
// registry entries, two files and one folder each) and prints the median of each.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/OpenMachine.h"
#include "engine/plugins/Blowfish.h"
#include "engine/plugins/Plugins.h"
#include "engine/plugins/PluginsFile.h"
#include "engine/services/INI.h"
#include "platform/Platform.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

std::string plainFile(int plugins) {
  std::string text;
  for (int i = 0; i < plugins; ++i) {
    const std::string n = std::to_string(i);
    text += "[Program " + n + "]\r\nDetect=HKEY_CURRENT_USER\\Software\\Program" + n + "\r\nRC=3\r\nFC=2\r\nFOC=1\r\n";
    text += "CAT=Bench\r\n";
    for (int k = 1; k <= 3; ++k) text += "RK" + std::to_string(k) + "=HKEY_CURRENT_USER\\Software\\Program" + n + "\\MRU" + std::to_string(k) + "\r\n";
    for (int k = 1; k <= 2; ++k) text += "FK" + std::to_string(k) + "=C:\\Program " + n + "\\history" + std::to_string(k) + ".log\r\n";
    text += "FOK1=C:\\Program " + n + "\\Cache\r\n";
  }
  return text;
}

// The INI reads of Load_Extra_plugins, on a plain file.
std::size_t readPlain(const std::string& file) {
  pgv::engine::INI ini;
  const std::string names = ini.EnumerateSections(file);
  std::size_t entries = 0;
  for (std::size_t start = 0; start < names.size() && names[start] != '\0';) {
    const std::size_t end = names.find('\0', start);
    const std::string name = names.substr(start, end - start);
    for (const char* key : {"CAT", "Detect", "APP", "Default", "RC", "FC", "FOC", "RK1", "RK2", "RK3", "FK1", "FK2", "FOK1"}) {
      entries += !ini.GetFromINI(file, name, key).empty();
    }
    start = end + 1;
  }
  return entries;
}

}  // namespace

int main(int argc, char** argv) {
  const int plugins = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
  char folder[] = "/tmp/plugins_bench.XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  if (!pgv::bench::createMachine(folder)) return 1;
  std::filesystem::create_directories(std::string(folder) + "/drive_c/Program Files/Purgavia");
  auto platform = pgv::bench::openMachine(folder);
  if (!platform) return 1;

  const std::string plain = plainFile(plugins);
  const std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
  if (!pgv::engine::PluginsFile::write(bytes)) return 1;
  const std::string plainPath = "C:\\Program Files\\Purgavia\\plain.ini";
  std::filesystem::path host = std::string(folder) + "/drive_c/Program Files/Purgavia/plain.ini";
  {
    FILE* f = std::fopen(host.c_str(), "wb");
    if (!f) return 1;
    std::fwrite(plain.data(), 1, plain.size(), f);
    std::fclose(f);
  }

  std::vector<double> floors, loads, ciphers;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    if (readPlain(plainPath) == 0) return 1;
    floors.push_back(millisecondsSince(start));

    start = Clock::now();
    pgv::engine::Plugins store;
    if (store.Load_Extra_plugins().size() != static_cast<std::size_t>(plugins)) return 1;
    loads.push_back(millisecondsSince(start));

    start = Clock::now();
    std::vector<std::uint8_t> buffer = bytes;
    pgv::engine::Blowfish fish;
    fish.EncryptByte(buffer, pgv::engine::PluginsFile::kKey);
    fish.DecryptByte(buffer);
    ciphers.push_back(millisecondsSince(start));
  }
  std::printf("plugins=%d bytes=%zu plain_read_ms_median=%.3f load_ms_median=%.3f cipher_roundtrip_ms_median=%.3f\n",
              plugins, plain.size(), median(floors), median(loads), median(ciphers));
  pgv::platform::setCurrent(nullptr);
  platform.reset();
  std::filesystem::remove_all(folder);
  return 0;
}
