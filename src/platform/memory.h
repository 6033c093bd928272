// Free memory for the buffer sizing: MAVRINO_FREE_MEMORY (bytes) when set,
// else MemAvailable of /proc/meminfo.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/namespaces.h"
#include "platform/HostFs.h"

namespace mavrino::platform {

std::int64_t freeMemoryBytes(const Env& env);
// The MemAvailable line of a /proc/meminfo text, in bytes; nothing when
// there is none.
std::optional<std::int64_t> availableMemoryOf(std::string_view meminfo);

// How many threads a long job may spread over: the cores this process may
// use, at most 8, and only 1 under a limit on the address space, where the stacks
// and memory pools of more threads could use up what the limit leaves.
int workerThreads();
// The readers of the reading pass: the same with at most 14. Each reads
// its piece through a small block, and the pass gains up to about that.
int passThreads();

}  // namespace mavrino::platform
