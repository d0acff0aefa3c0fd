// The cost of the memory display's reading, which Timer1 does twice a second: the
// platform's memory status, and the RAM object's GetMemoryLoad as the display calls it.
//
//   memory_bench <machine-folder> [readings]
//
// Prints the median time per reading of each over several batches, the same for a bare
// read of /proc/meminfo (the least a reading of the host's figures must do), and the
// number of allocations per reading (operator new is counted in this program).

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/tools/RAM.h"
#include "platform/MemoryStatus.h"
#include "platform/Platform.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBatches = 15;

// The median over kBatches of the microseconds per call of `reading`, run `count` times a batch.
template <class Reading>
double microsecondsPerReading(int count, Reading&& reading) {
  std::vector<double> batches;
  for (int b = 0; b < kBatches; ++b) {
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) reading();
    batches.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count);
  }
  std::sort(batches.begin(), batches.end());
  return batches[batches.size() / 2];
}

template <class Reading>
double allocationsPerReading(int count, Reading&& reading) {
  const long before = g_allocations.load();
  for (int i = 0; i < count; ++i) reading();
  return static_cast<double>(g_allocations.load() - before) / count;
}

// Reads /proc/meminfo into a buffer and nothing else.
void bareRead() {
  static char buffer[8192];
  const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <machine-folder> [readings]\n", argv[0]);
    return 2;
  }
  const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;
  pgv::platform::PlatformOptions options;
  options.machineFolder = argv[1];
  std::string error;
  auto platform = pgv::platform::openPlatform(options, error);
  if (!platform) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  pgv::platform::setCurrent(platform.get());

  pgv::platform::MemoryStatus status;
  auto query = [&] {
    if (pgv::platform::queryMemoryStatus(*platform, status) != pgv::platform::status::Success) std::abort();
  };
  pgv::engine::RAM ram;
  volatile std::int32_t load = 0;
  auto tick = [&] { load = ram.GetMemoryLoad().toLong(); };

  const double floor = microsecondsPerReading(count, bareRead);
  const double queried = microsecondsPerReading(count, query);
  const double ticked = microsecondsPerReading(count, tick);
  std::printf("floor_us=%.2f query_us=%.2f tick_us=%.2f query_allocs=%.3f tick_allocs=%.3f load=%d\n", floor, queried,
              ticked, allocationsPerReading(count, query), allocationsPerReading(count, tick), static_cast<int>(load));
  pgv::platform::setCurrent(nullptr);
  return 0;
}
