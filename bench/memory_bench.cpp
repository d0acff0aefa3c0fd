// The cost of the memory display's reading, which Timer1 does twice a second: the
// platform's memory status, and the RAM object's GetMemoryLoad as the display calls it.
//
//   memory_bench <machine-folder> [readings]
//
// Prints the median time per reading of each over batches taken in turns, the same for bare
// reads of /proc/meminfo and /proc/self/statm (the least a reading must do), and the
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

#include "bench/support/OpenMachine.h"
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

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Microseconds per call of `reading`, run `count` times.
template <class Reading>
double microsecondsPerReading(int count, Reading&& reading) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) reading();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count;
}

template <class Reading>
double allocationsPerReading(int count, Reading&& reading) {
  const long before = g_allocations.load();
  for (int i = 0; i < count; ++i) reading();
  return static_cast<double>(g_allocations.load() - before) / count;
}

// Reads a file of /proc into a buffer and nothing else.
void bareRead(const char* path) {
  static char buffer[8192];
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
  ::close(fd);
}

// The least a reading must do: the host's memory figures and the process's address space.
void bareReads() {
  bareRead("/proc/meminfo");
  bareRead("/proc/self/statm");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <machine-folder> [readings]\n", argv[0]);
    return 2;
  }
  const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;
  auto platform = pgv::bench::openMachine(argv[1]);
  if (!platform) return 1;

  pgv::platform::MemoryStatus status;
  auto query = [&] {
    if (pgv::platform::queryMemoryStatus(*platform, status) != pgv::platform::status::Success) std::abort();
  };
  pgv::engine::RAM ram;
  volatile std::int32_t load = 0;
  auto tick = [&] { load = ram.GetMemoryLoad().toLong(); };

  // The three take turns batch by batch, so that a busy moment of the machine falls on all.
  std::vector<double> floors, queries, ticks;
  for (int b = 0; b < kBatches; ++b) {
    floors.push_back(microsecondsPerReading(count, bareReads));
    queries.push_back(microsecondsPerReading(count, query));
    ticks.push_back(microsecondsPerReading(count, tick));
  }
  const double floor = median(floors);
  const double queried = median(queries);
  const double ticked = median(ticks);
  std::printf("floor_us=%.2f query_us=%.2f tick_us=%.2f query_allocs=%.3f tick_allocs=%.3f load=%d\n", floor, queried,
              ticked, allocationsPerReading(count, query), allocationsPerReading(count, tick), static_cast<int>(load));
  pgv::platform::setCurrent(nullptr);
  return 0;
}
