// Free memory for the buffer sizing: MAVRINO_FREE_MEMORY (bytes) when set,
// else MemAvailable of /proc/meminfo.
#pragma once
#include <cstdint>

#include "core/namespaces.h"
#include "platform/HostFs.h"

namespace mavrino::platform {

std::int64_t freeMemoryBytes(const Env& env);

}  // namespace mavrino::platform
