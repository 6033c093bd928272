// The process environment and the program's own location, read once.
#pragma once
#include <optional>
#include <string>

#include "core/namespaces.h"
#include "platform/HostFs.h"

namespace mavrino::platform {

Env processEnvironment();
// The directory of the running executable (for tools installed beside it).
std::string executableDirectory();
// A directory only the user can enter, for files that cannot go where they
// belong: mavrino-UID in $XDG_RUNTIME_DIR, else in $TMPDIR or /tmp, made
// 0700. Nothing when it cannot be made, or when what is there under its
// name is not a directory of the user's that nobody else may enter.
[[nodiscard]] std::optional<std::string> privateDirectory(const Env& env);
// The user's home directory, from HOME or the password database.
std::string homeDirectory(const Env& env);

}  // namespace mavrino::platform
