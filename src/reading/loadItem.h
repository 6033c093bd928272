// Loading one item of the open source into the text buffer, or as the
// positions of its lines when memory is short.
#pragma once
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::reading {

// The bytes of item `itemNo` in the open source, [begin, end) from 0: from
// its start to the start of the next item (the last item runs to the end
// of the file).
struct ItemRange {
  std::int64_t begin = 0;
  std::int64_t end = 0;
};
ItemRange itemRange(const Program& program);
// Loads item `itemNo` of the open source into `textBuffer` or `lineOffsets`.
// Of a large plain item only the display lines of its first block may be
// loaded: enough for its first page, shown before the rest is read. Whoever
// needs the whole item calls finishItemLoad first.
void loadItem(Program& program);
// The rest of the item is still to load.
bool itemLoadPending(const Program& program);
// Loads the rest of the item, if any. True when the lines loaded before
// stand as they were (more lines follow them); false when the item had to
// be loaded again from its start (its rest was not UTF-8, or did not fit).
bool finishItemLoad(Program& program);

}  // namespace mavrino::reading
