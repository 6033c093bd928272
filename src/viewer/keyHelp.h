// The key-help pages on the bottom row.
#pragma once
#include "core/namespaces.h"
#include "program/Command.h"
#include "program/Program.h"

namespace mavrino::viewer {

// The key help; gives the command picked on it, or `Command::None`.
Command showKeyHelp(Program& program);

}  // namespace mavrino::viewer
