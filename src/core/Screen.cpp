/*
 * Keeps the cells row after row in one array, with rows and columns numbered from 1, and reads
 * them back as text or by colour.
 */
#include "core/Screen.h"

#include "core/text.h"

namespace mavrino::core {

Screen::Screen(int displayRows)
    : rows_(displayRows), cells_(static_cast<std::size_t>(displayRows * columns)) {}

void Screen::resize(int displayRows) {
  // The width is fixed, so resizing the array adds or removes rows at the bottom and leaves the
  // others in place.
  cells_.resize(static_cast<std::size_t>(displayRows * columns));
  rows_ = displayRows;
  if (cursorRow > rows_) cursorRow = rows_;
}

std::string Screen::row(int r, bool trimmed) const {
  std::string out;
  for (int c = 1; c <= columns; ++c) {
    char32_t ch = cell(r, c).ch;
    // The right half of a wide character is skipped, so its glyph adds no extra character to the
    // text.
    if (ch != 0) appendUtf8(out, ch);
  }
  return trimmed ? trimRight(out) : out;
}

std::vector<int> Screen::invertedRows() const {
  std::vector<int> out;
  for (int r = 1; r <= rows_; ++r) {
    bool all = true;
    for (int c = 1; c <= columns && all; ++c) all = cell(r, c).inverted;
    if (all) out.push_back(r);
  }
  return out;
}

bool Screen::hasInverted(int r) const {
  for (int c = 1; c <= columns; ++c)
    if (cell(r, c).inverted) return true;
  return false;
}

std::string Screen::text() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) out += row(r) + "\n";
  return out;
}

}  // namespace mavrino::core
