// Failures of the output commands, told on the bottom row.
#pragma once
#include <string_view>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::output {

// Beeps, shows the message (cut to fit) with "[any key]", waits for a key
// and leaves the normal pair; the caller redraws the bottom row.
void reportFailure(Program& program, std::string_view message);

}  // namespace mavrino::output
