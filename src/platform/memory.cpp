/*
 * Supplies two figures for sizing work, the free memory in bytes and a thread count, each with a
 * fallback when the system gives no answer.
 */
#include "platform/memory.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>

#include "core/namespaces.h"

namespace mavrino::platform {

std::int64_t freeMemoryBytes(const Env& env) {
  if (auto bytes = environmentValue(env, "MAVRINO_FREE_MEMORY")) {
    // Text that is no number, or one too large, makes stoll throw, and the system's figure is used
    // instead.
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
    // The file counts in units of 1024 bytes: 2048 gives 2097152.
    if (key == "MemAvailable:") return value * 1024;
  }
  return std::int64_t{1} << 30;
}

int workerThreads() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return 1;
  // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1.
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
}

}  // namespace mavrino::platform
