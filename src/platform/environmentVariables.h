// The environment as the program sees it: the variables of the process as
// a map, and the list of the ones the program reads.
#pragma once
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/namespaces.h"

namespace mavrino::platform {

using Env = std::map<std::string, std::string>;

// Every environment variable the program reads. The code reads them only
// through the two functions below, which refuse a name missing here, so
// this list (and the user guide, checked against it) stays complete.
inline constexpr std::array<std::string_view, 18> environmentVariables{
    "MAVRINO_DRIVES",
    "MAVRINO_PRINT_LPT1",
    "MAVRINO_PRINT_LPT2",
    "MAVRINO_PRINT_COM1",
    "MAVRINO_PRINT_COM2",
    "MAVRINO_PRINT_PRN",
    "MAVRINO_HTMSTRIP",
    "MAVRINO_FREE_MEMORY",
    "MAVRINO_DECOMPRESS_MEMORY",
    "MAVRINO_CHARSET",
    "VISUAL",
    "EDITOR",
    "XDG_CONFIG_HOME",
    "XDG_RUNTIME_DIR",
    "TMPDIR",
    "HOME",
    "PATH",
    "MAILCAPS",
};

// The value of a listed variable in `env`; nothing when it is not set.
// A name that is not listed is a fault of the program: std::logic_error.
std::optional<std::string> environmentValue(const Env& env, std::string_view name);
// The same, read from the process environment itself.
std::optional<std::string> processVariable(std::string_view name);

}  // namespace mavrino::platform
