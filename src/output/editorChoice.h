// The outside editor: which command it is, and running it on one file.
#pragma once
#include <string>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::output {

// Makes sure `editorCommand` is set, asking for it (or letting the user
// pick it in the browser) while it is empty; false ends the command: an
// editor of blanks only (after a beep at 880 Hz) or Escape in the browser.
[[nodiscard]] bool chooseEditor(Program& program);

// Runs `editorCommand` on the file (its host path, quoted) with the terminal
// handed over; says so on the bottom row when the editor did not start.
void runEditor(Program& program, const std::string& dosFile);

}  // namespace mavrino::output
