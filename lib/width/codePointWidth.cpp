/*
 * Finds the columns of a code point by binary search in range tables, which must be sorted and
 * free of overlaps.
 */
#include "codePointWidth.h"

#include <algorithm>
#include <iterator>

namespace unicode {

namespace {

struct WidthRange {
  char32_t first, last;
};

#include "widthTable.inc"

template <std::size_t N>
bool inRanges(const WidthRange (&ranges)[N], char32_t cp) {
  // This is the first range that starts after cp, so only the one before it can hold cp.
  auto it = std::upper_bound(std::begin(ranges), std::end(ranges), cp,
                             [](char32_t c, const WidthRange& r) { return c < r.first; });
  return it != std::begin(ranges) && cp <= std::prev(it)->last;
}

}  // namespace

int codePointWidth(char32_t cp) {
  if (cp < 0x300) return 1;  // the common case, which no range holds
  if (inRanges(zeroWidthRanges, cp)) return 0;
  return inRanges(wideRanges, cp) ? 2 : 1;
}

}  // namespace unicode
