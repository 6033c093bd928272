#pragma once

#include <functional>
#include <string>
#include <vector>

namespace htmstrip {

struct TableCell {
  const void* source = nullptr;  // handed back when the cell must be narrower
  int column = 0;
  int span = 1;
  std::vector<std::string> lines;  // the cell rendered at the table's width
};

using TableRow = std::vector<TableCell>;

// Renders a cell's source again at a given width.
using CellRenderer = std::function<std::vector<std::string>(const void* source, int width)>;

// Lays out rows as aligned columns separated by two blanks. Too wide a table
// gets its widest columns narrowed and their cells rendered again; if even
// that cannot fit, every cell goes on lines of its own. Empty rows and
// columns are dropped. An empty string in the result is a blank line.
std::vector<std::string> layoutTable(std::vector<TableRow> rows, int width,
                                     const CellRenderer& render);

}  // namespace htmstrip
