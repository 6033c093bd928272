// Loading one item of the open source into the text buffer, or as the
// positions of its lines when memory is short.
#pragma once
#include <string_view>

#include "core/namespaces.h"
#include "program/Program.h"
#include "reading/items.h"

namespace mavrino::reading {

// The bytes of item `itemNo`, the item on screen (see items.h).
ItemRange itemRange(const Program& program);
// What the mail module decodes of an item's bytes: the period line that
// ends a News/Mail item is no part of its MIME body (a "." would break its
// base64, or end up in its last attachment).
std::string_view mailBytes(const Program& program, std::string_view item);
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
