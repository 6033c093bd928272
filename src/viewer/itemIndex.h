// The item index: one line per item, a number typed picks one.
#pragma once
#include <cstdint>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::viewer {

// Shows the index (only in the two mail formats); returns the item chosen,
// `itemNo` when none was. The first page of a run starts at item 1, every
// later one at `itemNo`.
std::int64_t showItemIndex(Program& program);

}  // namespace mavrino::viewer
