// Free memory for the buffer sizing: MAVRINO_FREE_MEMORY (bytes) when set,
// else MemAvailable of /proc/meminfo.
#pragma once
#include <cstdint>

#include "platform/HostFs.h"
#include "core/namespaces.h"

namespace mavrino::platform {

using namespace mavrino::core;

std::int64_t freeMemoryBytes(const Env& env);

}  // namespace mavrino::platform
