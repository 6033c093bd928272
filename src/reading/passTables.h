// The tables a reading pass fills: they belong to the pass, not to the
// program, until the pass hands them over.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/namespaces.h"
#include "program/ItemFields.h"
#include "program/PassCounts.h"

namespace mavrino::reading {

// What a pass finds.
struct PassTables {
  // Where each item begins (from 1); entry 0 unused, entry itemNo is the
  // item being read.
  ItemOffsets itemOffsets{0, 1};
  // Where the index line of each finished item is made from; entry 0 unused.
  ItemFieldsTable itemFields{ItemFields::none()};
  // Items whose shown text may not stand in their bytes (see ReaderState).
  std::vector<std::int64_t> encodedItems;
  // Items whose top header declares MIME (see ReaderState).
  std::vector<std::int64_t> mimeItems;
  // The mbox source began with text before its first postmark: item 1.
  bool leadText = false;
  std::int64_t itemNo = 1;  // the item being read
  PassCounts counts{0, 1, 0, 0};
  // The source's size, for the room the tables reserve.
  std::int64_t sourceSize = 0;
};

// Room in `table`, which needs `need` entries after `position` bytes of
// a source of `size`, for as many as the whole source will likely hold:
// the table grows once or twice instead of doubling, which would briefly
// hold both copies. A few bytes say nothing of the rest (a tiny first item
// would claim room for an item every few bytes), nor does a size of 0 (a
// piece of a source read beside others): those double.
template <typename Table>
void reserveForSource(Table& table, std::size_t need, std::int64_t position, std::int64_t size) {
  if (need <= table.capacity()) return;
  constexpr std::int64_t sampleBytes = std::int64_t{1} << 20;
  if (position < sampleBytes || size == 0) {
    table.reserve(std::max<std::size_t>(need * 2, 64));
    return;
  }
  double rest = static_cast<double>(std::max<std::int64_t>(size - position + 1, 0));
  double perByte = static_cast<double>(need) / static_cast<double>(position);
  auto estimate = static_cast<std::size_t>(static_cast<double>(need) + rest * perByte * 1.02) + 64;
  table.reserve(std::max(estimate, need + need / 4));
}

// A list of items of a piece whose item j is item base + j here, after
// the items of `to`.
inline void appendItemList(std::vector<std::int64_t>& to, const std::vector<std::int64_t>& from,
                           std::int64_t base) {
  for (std::int64_t item : from)
    if (to.empty() || to.back() != base + item) to.push_back(base + item);
}

// The items up to `finished` of a list move to `found` (item j there is
// taken + j); the rest are numbered from the first item left.
inline void moveItemList(std::vector<std::int64_t>& list, std::vector<std::int64_t>& found,
                         std::int64_t finished, std::int64_t taken) {
  std::size_t keep = 0;
  for (std::int64_t item : list) {
    if (item <= finished) {
      found.push_back(taken + item);
    } else {
      list[keep++] = item - finished;
    }
  }
  list.resize(keep);
}

// The same for the tables of a pass that has read up to `position`.
void makeRoom(PassTables& tables, std::int64_t position);

}  // namespace mavrino::reading
