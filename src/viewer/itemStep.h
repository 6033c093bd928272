// Moving to another item, or to another file of a file series.
#pragma once
#include <cstdint>

#include "core/namespaces.h"
#include "viewer/KeyResult.h"

namespace mavrino::viewer {

KeyResult previousItem(Program& program);
// At the last item found while the reading pass goes on, Right waits for
// the next (Escape stops the wait).
KeyResult nextItem(Program& program);
// Item (or series file) n, limited to the ones there are; an item the
// reading pass has not found yet is waited for.
KeyResult goToNumber(Program& program, std::int64_t n);
// Loads item `itemNo` afresh, with or without the busy marker.
KeyResult reloadItem(Program& program, bool busy = true);

}  // namespace mavrino::viewer
