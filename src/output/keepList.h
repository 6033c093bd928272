// The keep list "KEEPLIST.MVR": favourite copy targets, one per line, in the
// directory of the last split path. Lines are only ever appended.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::output {

// The keep list's DOS name.
std::string keepListName(const Program& program);
// Its lines (ended by CR LF, CR or LF); nothing when the file is missing.
std::optional<std::vector<std::string>> readKeepList(const Program& program);
// Appends a name as a new line.
WriteResult addToKeepList(const Program& program, const std::string& name);
// The keep list one line at a time on the bottom row: Enter takes the line
// shown, Escape keeps `copyTarget`, any other key shows the next line (after
// the last one the list starts over). A missing or empty list only beeps.
void pickFromKeepList(Program& program);

}  // namespace mavrino::output
