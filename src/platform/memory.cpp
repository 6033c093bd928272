#include "platform/memory.h"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>

#include "core/namespaces.h"

namespace mavrino::platform {

std::int64_t freeMemoryBytes(const Env& env) {
  if (auto bytes = environmentValue(env, "MAVRINO_FREE_MEMORY")) {
    try {
      return std::stoll(*bytes);
    } catch (const std::exception&) {
    }
  }
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::int64_t value = 0;
  std::string unit;
  while (meminfo >> key >> value) {
    std::getline(meminfo, unit);
    if (key == "MemAvailable:") return value * 1024;
  }
  return std::int64_t{1} << 30;
}

namespace {

// The cores this process may run on: fewer than the machine has under
// `taskset` or a container's limit.
int usableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(CPU_COUNT(&cores), 1);
  return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

int threadsUpTo(int most) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return 1;
  return std::clamp(usableCores(), 1, most);
}

}  // namespace

int workerThreads() {
  return threadsUpTo(8);
}

int passThreads() {
  return threadsUpTo(14);
}

}  // namespace mavrino::platform
