// The item index behind F6: its screen, its pages and the number typed.
#include <algorithm>

#include "core/namespaces.h"
#include "core/text.h"
#include "program/windowRows.h"
#include "viewer/ViewerTest.h"
#include "viewer/itemIndex.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

class ItemIndexTest : public ViewerTest {
 protected:
  explicit ItemIndexTest(int displayRows = 25) : ViewerTest(displayRows) {}
  // Shows item `at` of a source of n items, then runs the keys.
  void showAt(int n, int at, const std::string& keys) {
    if (state.itemCount != n) show(items(n), {});
    keySource.add(parseKeys(std::to_string(at) + " Enter " + keys));
    runFrom(Phase::View);
  }
  // The item numbers on the list rows, 0 for an empty row.
  std::vector<int> listed() const {
    std::vector<int> numbers;
    for (int r = 4; r <= state.screenRows - 2; ++r) numbers.push_back(std::atoi(row(r).c_str()));
    return numbers;
  }
  static std::vector<int> span(int from, int to, int rows = 20) {
    std::vector<int> numbers;
    for (int k = from; k <= to; ++k) numbers.push_back(k);
    numbers.resize(static_cast<std::size_t>(rows), 0);
    return numbers;
  }
};

TEST_F(ItemIndexTest, ScreenHasTitleRulesAndTheNumberPrompt) {
  // Right moves to item 2 first, yet the list below begins with item 1, as this is the first
  // opening.
  show(fixture("reader-news3.txt"), {"Right", "F6"});
  EXPECT_EQ(row(2), " Index Mail/News items in File: C:\\MAIL\\NEWS.TXT");
  EXPECT_EQ(screen.invertedRows(), (std::vector<int>{2, 25}));
  const std::string rule =
      "─No.──Date:───────From:─────────────────Subject:───────────────────────────────";
  EXPECT_EQ(row(3), rule);
  EXPECT_EQ(row(24), rule);
  EXPECT_EQ(row(4), trimRight(indexLines(program)[1]));
  EXPECT_NE(row(4).find("First news item"), std::string::npos);
  EXPECT_EQ(row(6), trimRight(indexLines(program)[3]));
  EXPECT_EQ(row(7), "");
  EXPECT_EQ(bottom(),
            " [PgUp] / [PgDn] or INPUT NUMBER to read:          + [ENTER]        [ESC]: back");
  EXPECT_EQ(console.cursorRow(), 25);
  // The typed number begins here, at index 42 of the row, where the digit tests below look for it.
  EXPECT_EQ(console.cursorColumn(), 43);
}

// The first opening of a run starts at item 1, every later one at the item shown.
TEST_F(ItemIndexTest, PagesMoveByTheFixedStepsFromWhereTheyStart) {
  struct Case {
    int items;
    bool opened;
    std::string keys;
    std::vector<int> listed;
  };
  // From 57 the pages start at 77 and 97. The short page 97 to 100 is allowed once; a further PgDn
  // settles on the last full page, 81 to 100, and PgUp then goes 20 back from there, to 61.
  const Case cases[] = {
      {100, false, "F6", span(1, 20)},
      {100, false, "F6 PgDn", span(21, 40)},
      {100, false, "F6 PgDn PgUp", span(1, 20)},
      {100, true, "F6", span(57, 76)},
      {100, true, "F6 PgDn", span(77, 96)},
      {100, true, "F6 PgDn PgDn", span(97, 100)},
      {100, true, "F6 PgDn PgDn PgDn", span(81, 100)},
      {100, true, "F6 PgDn PgDn PgDn PgUp", span(61, 80)},
      {30, false, "F6 PgDn", span(21, 30)},
      {30, false, "F6 PgDn PgUp", span(1, 20)},
  };
  for (const Case& c : cases) {
    // The cases share one program, so this is set each time: 0 makes the next opening count as the
    // first, any earlier opening having left its mark.
    program.viewer.indexFirstShown = c.opened ? 1 : 0;
    showAt(c.items, c.items == 100 ? 57 : 1, c.keys);
    EXPECT_EQ(listed(), c.listed) << c.items << " items, " << c.keys;
  }
}

TEST_F(ItemIndexTest, TypedNumberChoosesTheItem) {
  // 0 gives item 1 and 999 is brought down to the last item, 100. Enter without a number and Esc
  // both keep item 57, and keys that mean nothing here, F1 and x, are passed over without a beep.
  const std::pair<const char*, int> cases[] = {
      {"F6 7 Enter", 7},         {"F6 0 Enter", 1},
      {"F6 Enter", 57},          {"F6 Esc", 57},
      {"F6 5 Bksp 8 Enter", 8},  {"F6 9 9 9 Enter", 100},
      {"F6 PgDn 4 2 Enter", 42}, {"F6 F1 x 3 Enter", 3},
  };
  for (auto [keys, chosen] : cases) {
    showAt(100, 57, keys);
    EXPECT_EQ(state.itemNo, chosen) << keys;
    EXPECT_TRUE(bottom().starts_with(" Msg.# " + std::to_string(chosen) + " ")) << keys;
    EXPECT_TRUE(beeps().empty()) << keys;
  }
}

TEST_F(ItemIndexTest, AFourthDigitIsRefusedWithABeep) {
  // 100 items allow three digits, so the 4 is dropped and 123 stays.
  showAt(100, 57, "F6 1 2 3 4");
  EXPECT_EQ(bottom().substr(42, 4), "123 ");
  EXPECT_EQ(beeps(), std::vector<int>{800});
  // The 123 that remains is beyond the last item, so Enter takes 100.
  showAt(100, 57, "F6 1 2 3 4 Enter");
  EXPECT_EQ(state.itemNo, 100);
  showAt(100, 57, "F6 4 5 Bksp");
  EXPECT_EQ(bottom().substr(42, 4), "4   ");
}

TEST_F(ItemIndexTest, NumberTakesAsManyDigitsAsTheItemCount) {
  // 1200 items have four digits, so 1150 is taken whole, and below only the fifth digit is
  // refused.
  showAt(1200, 1, "F6 1 1 5 0 Enter");
  EXPECT_EQ(state.itemNo, 1150);
  showAt(1200, 1, "F6 1 2 3 4 5");
  EXPECT_EQ(bottom().substr(42, 5), "1234 ");
  EXPECT_EQ(beeps(), std::vector<int>{800});
}

// The bar: shown by the first Up or Down (on the item being read when it
// is on the page), moved by the next, scrolling the list a row at its
// ends; Home and End put it on the first and the last item.
TEST_F(ItemIndexTest, BarMovesOverTheRowsAndScrollsAtTheEnds) {
  struct Case {
    bool opened;
    std::string keys;
    int top;     // the item on the first list row
    int barRow;  // the inverted list row, 0 for none
  };
  const Case cases[] = {
      {false, "F6", 1, 0},
      {false, "F6 Down", 1, 4},
      {false, "F6 Down Down j", 1, 6},
      {false, "F6 Down Up k", 1, 4},
      {true, "F6 Down", 57, 4},
      {true, "F6 Up", 57, 4},
      {true, "F6 Up Up", 56, 4},
      {true, "F6 k k k", 55, 4},
      {false, "F6 PgDn Down", 21, 4},
      {false, "F6 PgDn Down PgDn", 41, 4},
      {false, "F6 End", 81, 23},
      {false, "F6 End Down Home", 1, 4},
      {false, "F6 End k", 81, 22},
  };
  for (const Case& c : cases) {
    program.viewer.indexFirstShown = c.opened ? 1 : 0;
    showAt(100, 57, c.keys);
    EXPECT_EQ(listed().front(), c.top) << c.keys;
    std::vector<int> bar;
    for (int r : screen.invertedRows())
      if (r >= 4 && r <= 23) bar.push_back(r);
    EXPECT_EQ(bar, c.barRow == 0 ? std::vector<int>{} : std::vector<int>{c.barRow}) << c.keys;
  }
  program.viewer.indexFirstShown = 0;
  std::string downs = "F6";
  for (int i = 0; i < 21; ++i) downs += " Down";
  showAt(100, 1, downs);  // the bar from item 1 down to item 21
  EXPECT_EQ(listed().front(), 2);
  EXPECT_EQ(screen.invertedRows(), (std::vector<int>{2, 23, 25}));
}

TEST_F(ItemIndexTest, EnterReadsTheBarredItemUnlessANumberIsTyped) {
  const std::pair<const char*, int> cases[] = {
      {"F6 Down Down Enter", 58},
      {"F6 Down Down 7 Enter", 7},
      {"F6 End Enter", 100},
      {"F6 Home j Enter", 2},
      {"F6 Down Esc", 57},
      {"F6 Down q", 57},
      {"F6 q", 57},
  };
  for (auto [keys, chosen] : cases) {
    program.viewer.indexFirstShown = 1;
    showAt(100, 57, keys);
    EXPECT_EQ(state.itemNo, chosen) << keys;
    EXPECT_TRUE(bottom().starts_with(" Msg.# " + std::to_string(chosen) + " ")) << keys;
  }
}

// The wheel scrolls the list three rows a notch; a click bars a row, a
// double click reads its item.
TEST_F(ItemIndexTest, WheelScrollsAndClicksPick) {
  program.viewer.indexFirstShown = 1;
  showAt(100, 57, "F6 WheelDown:10:10");
  EXPECT_EQ(listed(), span(60, 79));
  showAt(100, 57, "F6 WheelUp:10:10 WheelUp:10:10 Click:6:40");
  EXPECT_EQ(listed(), span(51, 70));
  EXPECT_TRUE(screen.cell(6, 1).inverted);
  showAt(100, 57, "F6 Click:6:40 Enter");
  EXPECT_EQ(state.itemNo, 59);
  showAt(100, 57, "F6 DClick:5:3");
  EXPECT_EQ(state.itemNo, 58);
  showAt(100, 1, "F6 Click:24:3 Click:3:3 Enter");  // a rule is no row
  EXPECT_EQ(state.itemNo, 1);
  program.viewer.indexFirstShown = 0;
  showAt(100, 1, "F6 End WheelDown:9:9");  // the last item stays on the bottom row
  EXPECT_EQ(listed(), span(81, 100));
}

TEST_F(ItemIndexTest, ResizeLaysTheIndexOutAgain) {
  program.viewer.indexFirstShown = 0;
  showAt(100, 1, "F6 Down Resize:40");
  EXPECT_EQ(state.screenRows, 40);
  EXPECT_EQ(listed(), span(1, 35, 35));
  EXPECT_EQ(row(39), row(3));
  EXPECT_EQ(screen.invertedRows(), (std::vector<int>{2, 4, 40}));
  EXPECT_EQ(bottom(),
            " [PgUp] / [PgDn] or INPUT NUMBER to read:          + [ENTER]        [ESC]: back");
}

// A list of more than 45 rows pages by its own rows; 50 rows (45 list
// rows) keep the fixed steps.
class TallIndexTest : public ItemIndexTest {
 protected:
  TallIndexTest() : ItemIndexTest(60) {}
};

TEST_F(TallIndexTest, PagesStepByTheListRows) {
  ASSERT_EQ(state.screenRows, 60);
  const std::pair<const char*, std::vector<int>> cases[] = {
      {"F6", span(1, 55, 55)},
      {"F6 PgDn", span(56, 110, 55)},
      {"F6 PgDn PgUp", span(1, 55, 55)},
      {"F6 PgDn PgDn PgDn PgUp", span(111, 165, 55)},
      {"F6 PgDn PgDn PgDn PgDn", span(146, 200, 55)},
  };
  for (const auto& [keys, shown] : cases) {
    program.viewer.indexFirstShown = 0;
    showAt(200, 1, keys);
    EXPECT_EQ(listed(), shown) << keys;
  }
  chooseScreenRows(program, 50);
  program.viewer.indexFirstShown = 0;
  showAt(200, 1, "F6 PgDn PgUp");  // 46 to 90, then 40 back from 91
  EXPECT_EQ(listed(), span(51, 95, 45));
}

TEST_F(ItemIndexTest, OnlyTheMailFormatsHaveAnIndex) {
  show(items(3), {});
  state.format = Format::None;
  state.itemNo = 2;
  // Called directly, not through the key loop: without an index it must hand back the current item
  // at once and leave the screen as it is.
  EXPECT_EQ(showItemIndex(program), 2);
  EXPECT_EQ(row(2).find("Index"), std::string::npos);
}

}  // namespace
