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
  Table& row(std::initializer_list<std::string> cells) {
    TableRow r;
    int column = 0;
    for (const std::string& text : cells) {
      texts_.push_back(text);
      r.push_back({&texts_.back(), column++, 1, text.empty() ? Lines{} : Lines{text}});
    }
    rows_.push_back(std::move(r));
    return *this;
  }
  Table& span(int cell, int span) {
    rows_.back()[static_cast<std::size_t>(cell)].span = span;
    for (auto& c : rows_.back())
      if (c.column > rows_.back()[static_cast<std::size_t>(cell)].column) c.column += span - 1;
    return *this;
  }
  Lines layout(int width) {
    return layoutTable(rows_, width, [this](const void* source, int w) {
      widths.push_back(w);
      return wrapText(*static_cast<const std::string*>(source), w);
    });
  }
  std::vector<int> widths;  // widths asked of re-rendered cells

 private:
  std::deque<std::string> texts_;
  std::vector<TableRow> rows_;
};

TEST(LayoutTable, AlignsColumnsThatFit) {
  Table t;
  t.row({"a", "bb", "c"}).row({"ccc", "d", "eeee"});
  EXPECT_EQ(t.layout(78), (Lines{"a    bb  c", "ccc  d   eeee"}));
  EXPECT_TRUE(t.widths.empty());
}

TEST(LayoutTable, DropsEmptyRowsAndColumns) {
  Table t;
  t.row({"", "x", "", "y"}).row({"", "", "", ""}).row({"", "zz", "", "w"});
  EXPECT_EQ(t.layout(78), (Lines{"x   y", "zz  w"}));
}

TEST(LayoutTable, SpanningCellWidensItsLastColumn) {
  Table t;
  t.row({"a", "b", "c"}).row({"a long spanning cell", "d"}).span(0, 2);
  EXPECT_EQ(t.layout(78), (Lines{"a  b                  c", "a long spanning cell  d"}));
}

TEST(LayoutTable, NarrowsTheWidestColumnAndRerendersIt) {
  const std::string words =
      "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor";
  Table t;
  t.row({"key", words});
  const Lines lines = t.layout(40);
  EXPECT_EQ(t.widths, std::vector<int>{35});
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 5), "key  ");
  for (std::size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].substr(0, 5), "     ") << lines[i];
  for (const auto& l : lines) EXPECT_LE(displayWidth(l), 40) << l;
}

TEST(LayoutTable, PutsCellsOnLinesOfTheirOwnWhenColumnsCannotFit) {
  Table t;
  t.row({"alpha1", "bravo2", "charlie", "delta", "echo"}).row({"f", "g"});
  EXPECT_EQ(t.layout(20), (Lines{"alpha1", "bravo2", "charlie", "delta", "echo", "", "f", "g"}));
}

}  // namespace
}  // namespace htmstrip
