// Steps that several source-selection phases share: the exit question,
// the browse pattern of a directory, the read step and names fitted to
// the bottom row.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "core/namespaces.h"
#include "program/Program.h"
#include "program/bottomRow.h"

namespace mavrino::sources {

// "[ESC] to exit MAVRINO, ..." on the bottom row; Escape ends the program.
void askToExit(Program& program);
// The pattern that lists every entry of a directory ("C:\MAIL\*.*").
std::string allFilesOf(std::string_view driveDir);
// `pathParts.spec` becomes the pattern of the directory split last.
void browseSplitDirectory(Program& program);
// The busy marker, then the HTML check or the reading pass.
Phase readStep(Program& program);

}  // namespace mavrino::sources
