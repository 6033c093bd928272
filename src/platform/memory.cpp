/*
 * Works out how much memory and how many threads the program may use. freeMemoryBytes() takes the
 * environment's figure, else hands the text of /proc/meminfo to availableMemoryOf(), which does
 * only the parsing. The thread counts share threadsUpTo() and differ in their ceiling alone.
 */
#include "platform/memory.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <thread>

#include "core/namespaces.h"

namespace mavrino::platform {

std::int64_t freeMemoryBytes(const Env& env) {
  if (auto bytes = environmentValue(env, "MAVRINO_FREE_MEMORY")) {
    // A value that is no number, or too large for the type, makes stoll throw, and the system's
    // figure is used instead.
    try {
      return std::stoll(*bytes);
    } catch (const std::exception&) {
    }
  }
  // Read with plain calls: a C++ stream would build the locales first.
  std::string text;
  int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
  }
  // An unreadable file leaves the text empty, so it ends here too, with 1 GiB.
  return availableMemoryOf(text).value_or(std::int64_t{1} << 30);
}

std::optional<std::int64_t> availableMemoryOf(std::string_view meminfo) {
  constexpr std::string_view name = "MemAvailable:";
  for (std::size_t at = 0; at < meminfo.size();) {
    std::size_t end = meminfo.find('\n', at);
    if (end == std::string_view::npos) end = meminfo.size();
    std::string_view line = meminfo.substr(at, end - at);
    at = end + 1;
    if (!line.starts_with(name)) continue;
    // With nothing but spaces after the name the search gives npos; min() turns that into the
    // line's length, and the empty rest fails to parse below.
    line.remove_prefix(std::min(line.find_first_not_of(' ', name.size()), line.size()));
    std::int64_t kilobytes = 0;
    auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), kilobytes);
    if (error != std::errc() || rest == line.data()) return std::nullopt;
    // "MemAvailable:    2048 kB" gives 2048 * 1024 = 2097152 bytes.
    return kilobytes * 1024;
  }
  return std::nullopt;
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
  // On 32 usable cores a ceiling of 8 gives 8 threads; on 4 cores it gives 4.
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
