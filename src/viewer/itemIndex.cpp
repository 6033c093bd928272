#include "viewer/itemIndex.h"

std::int64_t showItemIndex(Program& program) { return program.state.itemNo; }
