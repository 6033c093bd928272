// The tables a reading pass fills: they belong to the pass, not to the
// program, until the pass hands them over.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::sources {

// What a pass finds.
struct PassTables {
  // Where each item begins (from 1); entry 0 unused, entry itemNo is the
  // item being read.
  ItemOffsets itemOffsets{0, 1};
  // Where the index line of each finished item is made from; entry 0 unused.
  ItemFieldsTable itemFields{ItemFields::none()};
  // Items whose shown text may not stand in their bytes (see ReaderState).
  std::vector<std::int64_t> encodedItems;
  std::int64_t itemNo = 1;  // the item being read
  std::int64_t linesInItem = 0;
  std::int64_t maxItemLines = 1;
  std::int64_t totalLines = 0;
  std::int64_t longestLine = 0;
  // The source's size, for the room the tables reserve.
  std::int64_t sourceSize = 0;
};

// Room for as many items as the rest of the source will likely hold,
// judged from the part read up to `position`.
void makeRoom(PassTables& tables, std::int64_t position);

}  // namespace mavrino::sources
