// The in-memory screen: 80 columns of cells per row, the cursor and the
// current colour pair. The Console is its only writer; the terminal backend
// only mirrors it, and tests read it back as text.
#pragma once
#include <string>
#include <vector>

namespace mavrino::core {

struct Cell {
  char32_t ch = U' ';  // 0 marks the right half of a wide character
  bool inverted = false;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int columns = 80;

  explicit Screen(int displayRows = 25);

  int rows() const { return rows_; }
  // A terminal resize: cells of kept rows stay, new rows are blank.
  void resize(int displayRows);

  Cell& cell(int row, int column) { return cells_[index(row, column)]; }
  const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }

  // Row r (from 1) as UTF-8 text; `trimmed` drops trailing blanks.
  std::string row(int r, bool trimmed = true) const;
  // The rows whose 80 cells are all in the inverted pair.
  std::vector<int> invertedRows() const;
  // Whether any cell of row r is inverted.
  bool hasInverted(int r) const;
  // The whole screen as text, one row per line (trailing blanks dropped).
  std::string text() const;

  int cursorRow = 1;
  int cursorColumn = 1;
  bool inverted = false;

 private:
  std::size_t index(int row, int column) const {
    return static_cast<std::size_t>((row - 1) * columns + (column - 1));
  }
  int rows_;
  std::vector<Cell> cells_;
};

}  // namespace mavrino::core
