// The index's views: the items as threads, sorted, or limited to those
// whose date, sender or subject holds a pattern. The index draws its rows
// from the view chosen, and Right and Left in the viewer follow it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::viewer {

// The rows of the view chosen (the item count in the file's order).
std::int64_t viewRows(const Program& program);
// The item on row `row` (1 to viewRows).
std::int64_t viewItem(const Program& program, std::int64_t row);
// The row of item `item`, 0 when the view leaves it out.
std::int64_t viewRow(const Program& program, std::int64_t item);
// What the index title adds for the view: " - threads", " - by date", ...
std::string viewTitle(const Program& program);
// The index line of row `row`: a thread view draws its tree before the
// subject and leaves out a subject that repeats its parent's.
std::string viewLine(const Program& program, std::int64_t row);
// The item after (step 1) or before (step -1) `item` in the view chosen;
// nothing when no view is chosen or it leaves `item` out. At either end
// the item itself.
std::optional<std::int64_t> stepInView(const Program& program, std::int64_t item, int step);

// The index's view keys: t the threads (again: the file's order), s the
// sort prompt, l the limit prompt. True when the key is one; the view is
// then built (or left as it was) and the caller draws the index anew.
bool indexViewKey(Program& program, const Key& k);

// The orders built, for tests and the bench: the items of the source in
// thread order with their shapes, or sorted; nothing when Escape stopped
// the reading of their headers.
bool buildView(Program& program, ViewOrder order, bool reversed, const std::string& limit);

}  // namespace mavrino::viewer
