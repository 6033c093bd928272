// The four key-help pages on the bottom row.
#pragma once
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::viewer {

using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;
using namespace mavrino::browser;
using namespace mavrino::sources;
using namespace mavrino::page;
using namespace mavrino::output;
using namespace mavrino::config;

// The key help; the command picked comes back in `commandCode`.
void showKeyHelp(Program& program);

}  // namespace mavrino::viewer
