// The item index behind F6: its screen, its pages and the number typed.
#include <algorithm>

#include "core/namespaces.h"
#include "core/text.h"
#include "viewer/ViewerTest.h"
#include "viewer/itemIndex.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

class ItemIndexTest : public ViewerTest {
 protected:
  // Shows item `at` of a source of n items, then runs the keys.
  void showAt(int n, int at, const std::string& keys) {
    // The source is read again only when the item count differs, so cases of one size share it
    // along with the viewer's state.
    if (state.itemCount != n) show(items(n), {});
    // The number and Enter are typed in the viewer to reach item `at` before the index keys: "57
    // Enter F6 PgDn".
    keySource.add(parseKeys(std::to_string(at) + " Enter " + keys));
    runFrom(Phase::View);
  }
  // The item numbers on the list rows, 0 for an empty row.
  std::vector<int> listed() const {
    std::vector<int> numbers;
    // atoi skips leading blanks and stops at the dot, so " 21." gives 21 and an empty row 0. On 25
    // screen rows the list covers rows 4 to 23, 20 in all.
    for (int r = 4; r <= state.screenRows - 2; ++r) numbers.push_back(std::atoi(row(r).c_str()));
    return numbers;
  }
  static std::vector<int> span(int from, int to, int rows = 20) {
    std::vector<int> numbers;
    for (int k = from; k <= to; ++k) numbers.push_back(k);
    // Fills up with zeros to match listed(): span(97, 100) is four numbers and 16 zeros.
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
