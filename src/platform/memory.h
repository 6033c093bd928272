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

// How many threads a long job may spread over: the cores there are, at
// most 8, and only 1 under a limit on the address space, where the stacks
// and memory pools of more threads could use up what the limit leaves.
int workerThreads();

}  // namespace mavrino::platform
