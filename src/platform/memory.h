// Free memory for the buffer sizing: MAVRINO_FREE_MEMORY (bytes) when set,
// else MemAvailable of /proc/meminfo.
#pragma once
#include <cstdint>

#include "platform/HostFs.h"

std::int64_t freeMemoryBytes(const Env& env);
