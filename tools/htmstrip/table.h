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
  int minWidth = 0;                // the narrowest it goes without cutting a word
  bool header = false;             // a header cell (<th>)
};

using TableRow = std::vector<TableCell>;

// Renders a cell's source again at a given width.
using CellRenderer = std::function<std::vector<std::string>(const void* source, int width)>;

struct TableLayout {
  std::vector<std::string> lines;  // an empty string is a blank line
  int width = 0;                   // columns the widest line takes
  int minWidth = 0;                // the narrowest layout that cuts no word
};

// Lays out rows as aligned columns, sized from their content as a browser
// does: each column gets at least its widest word and, where the line has
// room, its widest unwrapped line; room in between goes first to columns
// that need little to stay unwrapped, then in proportion to what the others
// lack. Columns are two blanks apart, one where that is what makes them
// fit. A table whose columns cannot keep their words is laid out as one
// block per row instead, a cell to a line, each labelled with its column's
// header ("Operator: *") when the first row is a header row. Cells narrowed
// are rendered again. Empty rows and columns are dropped.
TableLayout layoutTable(std::vector<TableRow> rows, int width, const CellRenderer& render);

}  // namespace htmstrip
