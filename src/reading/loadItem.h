// Loading one item of the open source into the text buffer, or as the
// positions of its lines when memory is short.
#pragma once
#include "core/namespaces.h"
#include "program/Program.h"
#include "reading/items.h"

namespace mavrino::reading {

// The bytes of item `itemNo`, the item on screen (see items.h).
ItemRange itemRange(const Program& program);
// Loads item `itemNo` of the open source into `textBuffer` or `lineOffsets`.
void loadItem(Program& program);

}  // namespace mavrino::reading
