/*
 * Checks how layoutTable arranges cells in a given width: in aligned columns when they fit, with
 * wrapped cells when they can be narrowed, and as stacked cells when a word would have to be cut.
 * The Table helper builds the rows from plain strings and passes a callback that wraps a cell's
 * string again at the width asked for. It records those widths, so a test can tell which cells
 * were rendered a second time and how wide.
 */
#include "table.h"

#include <gtest/gtest.h>

#include <deque>

#include "wrap.h"

namespace htmstrip {
namespace {

using Lines = std::vector<std::string>;

// Cells whose source is their text; re-rendering wraps that text.
class Table {
 public:
  // Each cell points at its string in texts_ and starts in the column after the one before it. An
  // empty string becomes a cell without lines, not one with an empty line.
  Table& row(std::initializer_list<std::string> cells) {
    TableRow r;
    int column = 0;
    for (const std::string& text : cells) {
      texts_.push_back(text);
      r.push_back(
          {&texts_.back(), column++, 1, text.empty() ? Lines{} : Lines{text}, widestWord(text)});
    }
    rows_.push_back(std::move(r));
    return *this;
  }
  Table& header(std::initializer_list<std::string> cells) {
    row(cells);
    for (auto& c : rows_.back()) c.header = true;
    return *this;
  }
  // Works on the row added last, so it must directly follow that row() call. Cells to the right
  // move by span - 1: after span(0, 2) the second cell goes from column 1 to column 2.
  Table& span(int cell, int span) {
    rows_.back()[static_cast<std::size_t>(cell)].span = span;
    for (auto& c : rows_.back())
      if (c.column > rows_.back()[static_cast<std::size_t>(cell)].column) c.column += span - 1;
    return *this;
  }
  Lines layout(int width) {
    return layoutTable(rows_, width,
                       [this](const void* source, int w) {
                         // Runs only for cells that layoutTable asks to have rendered again, so
                         // widths stays empty when the text fits as given.
                         widths.push_back(w);
                         return wrapText(*static_cast<const std::string*>(source), w);
                       })
        .lines;
  }
  std::vector<int> widths;  // widths asked of re-rendered cells

 private:
  // A deque, because cells keep pointers to these strings: push_back on a deque leaves existing
  // elements where they are, while a vector could move them.
  std::deque<std::string> texts_;
  std::vector<TableRow> rows_;
};

TEST(LayoutTable, AlignsColumnsThatFit) {
  Table t;
  t.row({"a", "bb", "c"}).row({"ccc", "d", "eeee"});
  // The columns are 3, 2 and 4 wide with two blanks between them, and the last cell is not padded.
  EXPECT_EQ(t.layout(78), (Lines{"a    bb  c", "ccc  d   eeee"}));
  EXPECT_TRUE(t.widths.empty());
}

TEST(LayoutTable, DropsEmptyRowsAndColumns) {
  Table t;
  t.row({"", "x", "", "y"}).row({"", "", "", ""}).row({"", "zz", "", "w"});
  EXPECT_EQ(t.layout(78), (Lines{"x   y", "zz  w"}));
}

TEST(LayoutTable, SpanningCellWidensTheColumnsItCovers) {
  Table t;
  t.row({"a", "b", "c"}).row({"a long spanning cell", "d"}).span(0, 2);
  // The spanning text needs 20 columns, so the two columns under it grow to 9 each: 9 + 2 + 9 =
  // 20. That puts "c" and "d" both at column 22.
  EXPECT_EQ(t.layout(78), (Lines{"a          b          c", "a long spanning cell  d"}));
}

void expectWithin(const Lines& lines, int width) {
  for (const auto& l : lines) EXPECT_LE(displayWidth(l), width) << l;
}

TEST(LayoutTable, NarrowsTheColumnThatWrapsBestAndRerendersIt) {
  const std::string words =
      "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor";
  Table t;
  t.row({"key", words}).row({"second", "short"});
  const Lines lines = t.layout(40);
  // "second" takes 6 columns and the gap 2, which leaves 40 - 8 = 32. "short" fits in that, so
  // only the long cell is rendered again.
  EXPECT_EQ(t.widths, std::vector<int>{32});
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, 8), "key     ");
  EXPECT_EQ(lines.back(), "second  short");  // no blank line between rows
  // The lines between the first and the last continue the long cell, with its neighbour's column
  // left blank.
  for (std::size_t i = 1; i + 1 < lines.size(); ++i)
    EXPECT_EQ(lines[i].substr(0, 8), "        ") << lines[i];
  expectWithin(lines, 40);
}

// Long names keep their whole width; the room left goes to the column whose
// text gains most from it.
TEST(LayoutTable, GivesEachColumnAtLeastItsWidestWord) {
  const std::string name = "core::ffi::c_freestanding_target[71]";  // 36 columns
  const std::string prose =
      "a description that wraps across several lines in its column since it is long";
  Table t;
  t.row({name, "tier 2", prose}).row({"short", "tier 3", "x"});
  // The name keeps 36 columns and "tier 2" its 6. With two gaps of 2 that leaves 78 - 46 = 32 for
  // the prose.
  const Lines lines = t.layout(78);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, 38), name + "  ");
  EXPECT_NE(lines[0].find("  tier 2  "), std::string::npos) << lines[0];
  EXPECT_EQ(lines.back().substr(0, 7), "short  ");
  EXPECT_EQ(t.widths.size(), 1u);  // only the prose is rendered again
  expectWithin(lines, 78);
}

TEST(LayoutTable, FitsManyNarrowColumnsOneBlankApart) {
  Table t;
  // The words take 65 columns. Twelve gaps of two blanks would make 89, but gaps of one make 77,
  // which fits.
  t.row({"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india",
         "juliet", "kilo", "lima", "mike"})
      .row({"1", "2"});
  const Lines lines = t.layout(78);
  EXPECT_EQ(lines,
            (Lines{"alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike",
                   "1     2"}));
}

TEST(LayoutTable, StacksRatherThanCutAWord) {
  Table t;
  // Even one blank apart the two words need 91 columns.
  t.row({std::string(60, 'a'), std::string(30, 'b')}).row({"c", "d"});
  EXPECT_EQ(t.layout(78), (Lines{std::string(60, 'a'), std::string(30, 'b'), "", "c", "d"}));
}

// Under a header row, a cell's label comes before it; a cell too long for
// the line after its label is rendered again narrower and indented under
// its text, and a label that leaves too little room stands on its own line.
TEST(LayoutTable, StackedCellsUnderAHeaderRowAreLabelled) {
  Table t;
  t.header({"Name", std::string(70, 'L'), "Note"})
      .row({"alpha", "x", "words that wrap " + std::string(60, 'n')});
  // "Note: " takes 6 columns, so its text is wrapped at 78 - 6 = 72 and its second line is
  // indented by 6. Under the long label the text is indented by 2.
  EXPECT_EQ(t.layout(78), (Lines{"Name: alpha", std::string(70, 'L') + ":", "  x",
                                 "Note: words that wrap", "      " + std::string(60, 'n')}));
  EXPECT_EQ(t.widths, std::vector<int>{72});
}

TEST(LayoutTable, ReportsItsWidthAndNarrowestLayout) {
  // Nothing has to be rendered again at this width, so the sources and the callback can be null.
  // The natural width is 7 + 2 + 1 = 10; the narrowest keeps the widest words one blank apart, 4 +
  // 1 + 1 = 6.
  const TableLayout layout =
      layoutTable({{{nullptr, 0, 1, {"aaaa bb"}, 4}, {nullptr, 1, 1, {"c"}, 1}}}, 78, nullptr);
  EXPECT_EQ(layout.width, 10);
  EXPECT_EQ(layout.minWidth, 6);
}

TEST(LayoutTable, PutsCellsOnLinesOfTheirOwnWhenColumnsCannotFit) {
  Table t;
  t.row({"alpha1", "bravo2", "charlie", "delta", "echo"}).row({"f", "g"});
  // The words alone take 28 columns. Without a header row the stacked cells carry no labels.
  EXPECT_EQ(t.layout(20), (Lines{"alpha1", "bravo2", "charlie", "delta", "echo", "", "f", "g"}));
}

}  // namespace
}  // namespace htmstrip
