// The process environment and the program's own location, read once.
#pragma once
#include <string>

#include "platform/HostFs.h"
#include "core/namespaces.h"

namespace mavrino::platform {

using namespace mavrino::core;

Env processEnvironment();
// The directory of the running executable (for tools installed beside it).
std::string executableDirectory();
// The user's home directory, from HOME or the password database.
std::string homeDirectory(const Env& env);

}  // namespace mavrino::platform
