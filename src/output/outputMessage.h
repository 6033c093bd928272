// Failures of the output commands, told on the bottom row.
#pragma once
#include <string_view>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::output {

// Beeps, shows the message (cut to fit) with "[any key]", waits for a key
// and leaves the normal pair; the caller redraws the bottom row.
void reportFailure(Program& program, std::string_view message);
// The same for a write: `before`, the target's name and `after` (the
// reason), the name shortened so the reason stays on the row.
void reportFailure(Program& program, std::string_view before, std::string_view name,
                   std::string_view after);

}  // namespace mavrino::output
