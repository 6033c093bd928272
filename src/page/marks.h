// Line marking: the block of lines that copy, print and edit work on. The
// marks are line numbers of the item as shown and outlive the item.
#pragma once
#include <cstdint>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::page {

// F1, F2 and F3 of the viewer, at the line under the cursor; each keeps the
// cursor row in `viewerRow`, and the viewer draws the page again.
void markTopAtCursor(Program& program);
void markEndAtCursor(Program& program);
void unmark(Program& program);

// The lines an output command takes: `markTop` to `markEnd`, a lone top
// mark being a block of one line.
struct MarkedRange {
  std::int64_t top = 0;
  std::int64_t end = 0;
};
MarkedRange markedRange(const ProgramState& state);

}  // namespace mavrino::page
