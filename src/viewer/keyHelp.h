// The four key-help pages on the bottom row.
#pragma once
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::viewer {

// The key help; the command picked comes back in `commandCode`.
void showKeyHelp(Program& program);

}  // namespace mavrino::viewer
