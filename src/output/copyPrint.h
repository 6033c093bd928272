// Copying the marked lines (or the whole item) to a file, and printing them.
#pragma once
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::output {

// `commandCode` Copy copies, Print prints; ends with the status line drawn.
void copyOrPrint(Program& program);

// Asks for a device when no printer is configured; true when the typed one
// opens, which then becomes the printer.
[[nodiscard]] bool askForPrinter(Program& program);

}  // namespace mavrino::output
