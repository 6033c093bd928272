// The item index: one line per item, a number typed picks one.
#pragma once
#include <cstdint>
#include <vector>

#include "core/keys.h"
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::viewer {

// Shows the index (only in the two mail formats); returns the item chosen,
// `itemNo` when none was. The first page of a run starts at item 1, every
// later one at `itemNo`.
std::int64_t showItemIndex(Program& program);
// The index's keys (digits aside) described, in the order `showItemIndex`
// tries them.
std::vector<DescribedKey> indexKeys();

}  // namespace mavrino::viewer
