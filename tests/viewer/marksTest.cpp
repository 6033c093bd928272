// F1, F2 and F3 in the viewer: which lines the marks cover and how they show.
#include "core/namespaces.h"
#include "viewer/ViewerTest.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

class MarksTest : public ViewerTest {
 protected:
  // Keys that put the cursor on row r, then the key.
  static std::string at(int r, std::string_view k) {
    std::string keys = "C-Home";
    for (int i = 1; i < r; ++i) keys += " End";
    return keys + " " + std::string(k);
  }
  void showWith(const std::string& source, const std::string& keys) {
    writeFile("C:\\MAIL\\NEWS.TXT", source);
    state.sourceName = "C:\\MAIL\\NEWS.TXT";
    keySource.add(parseKeys(keys));
    runFrom(Phase::Read);
  }
  // The text rows shown as full-width bars (the status line left out).
  std::vector<int> bars() const {
    std::vector<int> rows = screen.invertedRows();
    std::erase(rows, program.state.screenRows);
    return rows;
  }
  static std::vector<int> span(int from, int to) {
    std::vector<int> rows;
    for (int r = from; r <= to; ++r) rows.push_back(r);
    return rows;
  }
};

TEST_F(MarksTest, MarkedBlockFollowsTheOrderOfTheKeys) {
  struct Case {
    std::string keys;
    std::int64_t top, end;
    std::vector<int> bars;
  };
  const Case cases[] = {
      {at(5, "F1 ") + at(10, "F2"), 5, 9, span(5, 9)},
      {at(10, "F2 ") + at(15, "F1"), 10, 15, span(10, 15)},
      {at(10, "F1 ") + at(5, "F2"), 5, 10, span(5, 10)},
      {at(7, "F1 ") + at(7, "F2"), 7, 7, {7}},
      {at(7, "F1 ") + at(1, "F2"), 1, 7, span(1, 7)},
      {at(1, "F2"), 0, 0, {}},
      {at(4, "F2"), 0, 3, {}},  // an end mark alone shows nothing
      {at(5, "F1 ") + at(10, "F2 F3"), 0, 0, {}},
      {at(5, "F3"), 0, 0, {}},
      {"Down Down " + at(3, "F1"), 5, 0, {3}},  // line 5 scrolled to row 3
  };
  for (const Case& c : cases) {
    state.markTop = state.markEnd = state.marksActive = 0;
    showWith(numbered(1, 30), c.keys);
    EXPECT_EQ(state.markTop, c.top) << c.keys;
    EXPECT_EQ(state.markEnd, c.end) << c.keys;
    EXPECT_EQ(bars(), c.bars) << c.keys;
  }
}

TEST_F(MarksTest, MarkKeysKeepTheCursorRowAndF3LeavesTheNormalPair) {
  showWith(numbered(1, 30), at(6, "F1"));
  EXPECT_EQ(state.marksActive, 1);
  EXPECT_EQ(console.cursorRow(), 6);
  press({"End", "F3"});
  runFrom(Phase::View);
  EXPECT_EQ(state.marksActive, 0);
  EXPECT_EQ(console.cursorRow(), 7);
  EXPECT_FALSE(console.isInverted());
  EXPECT_TRUE(bars().empty());
}

// Marks are line numbers: they stay for the next item, also on its empty rows.
TEST_F(MarksTest, MarksSurviveAMoveToAnotherItem) {
  showWith(numbered(1, 20) + ".\n" + numbered(1, 3) + ".\n", at(2, "F1 ") + at(9, "F2 Right"));
  EXPECT_EQ(state.itemNo, 2);
  EXPECT_EQ(row(2), "line 2");
  EXPECT_EQ(row(6), "");
  EXPECT_EQ(bars(), span(2, 8));
}

}  // namespace
