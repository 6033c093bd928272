// The reading pass: finds the items of the source, their start positions
// and their index lines.
#pragma once
#include <string>
#include <vector>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::reading {

Phase readPhase(Program& program);
// The whole pass on the screen: the "Reading:" line, the splitting, the
// buffer sizing and item 1 loaded. False when the source cannot be read.
[[nodiscard]] bool readSource(Program& program);
// Only the splitting: opens `sourceName` as the source and fills
// `itemOffsets`, `itemFields` and the counts. False when it cannot be read.
bool runReadingPass(Program& program);
// The same over the source already opened as `sourceFile` (with no
// growing pass left on it).
bool runOpenedPass(Program& program);
// `mavrino --index FILE`: prints the index lines; returns the exit status.
int runIndexCommand(const std::vector<std::string>& args);

}  // namespace mavrino::reading
