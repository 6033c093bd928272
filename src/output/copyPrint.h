// Copying the marked lines (or the whole item) to a file, and printing them.
#pragma once
#include "core/namespaces.h"
#include "program/Command.h"
#include "program/Program.h"

namespace mavrino::output {

// `Command::Copy` copies, `Command::Print` prints; ends with the status
// line drawn. True when the block went out (its marks are used up); false
// when it was cancelled or failed, or the command is neither.
[[nodiscard]] bool copyOrPrint(Program& program, Command command);

// Asks for a device when no printer is configured; true when the typed one
// opens, which then becomes the printer.
[[nodiscard]] bool askForPrinter(Program& program);

}  // namespace mavrino::output
