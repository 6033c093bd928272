// The item index: one line per item, a number typed picks one.
#pragma once
#include <cstdint>

#include "core/Program.h"

// Shows the index from `itemNo`; returns the item chosen (`itemNo` when none).
std::int64_t showItemIndex(Program& program);
