// Failures of the output commands, told on the bottom row.
#pragma once
#include <string_view>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::output {

using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;
using namespace mavrino::browser;
using namespace mavrino::sources;
using namespace mavrino::page;

// Beeps, shows the message (cut to fit) with "[any key]", waits for a key
// and leaves the normal pair; the caller redraws the bottom row.
void reportFailure(Program& program, std::string_view message);

}  // namespace mavrino::output
