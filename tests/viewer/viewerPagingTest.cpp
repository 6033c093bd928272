// Scrolling and cursor keys of the viewer on an item of 30 lines.
#include "core/namespaces.h"
#include "viewer/ViewerTest.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

// Thirty lines on a page of 24 rows: the last full page starts at offset 6, and offset 30 is an
// empty page with the whole item scrolled off.
class PagingTest : public ViewerTest {
 protected:
  void showThirty(std::initializer_list<std::string_view> keys) { show(numbered(1, 30), keys); }
};

// The offset goes 0, 24, 6, 30. From 24 a further page would pass the end (24 + 24 is above 30),
// so PgDn falls back to the last full page at 30 - 24 = 6; PgUp from 30 takes off 24 and lands on
// 6 again.
TEST_F(PagingTest, PgDnFromTheTopShowsTheLastSixLines) {
  showThirty({"PgDn"});
  EXPECT_EQ(row(1), "line 25");
  EXPECT_EQ(row(6), "line 30");
  EXPECT_EQ(row(7), "");
  then({"PgDn"});
  EXPECT_EQ(program.viewer.pageOffset, 6);
  EXPECT_EQ(row(1), "line 7");
  EXPECT_EQ(row(24), "line 30");
  then({"PgDn"});  // 6 + 24 is not above 30
  EXPECT_EQ(program.viewer.pageOffset, 30);
  EXPECT_EQ(screen.text().find("line"), std::string::npos);
  then({"PgUp"});
  EXPECT_EQ(row(1), "line 7");
}

// C-PgDn goes to offset 6 from either side: forward from offset 1, and back from the empty page at
// offset 30.
TEST_F(PagingTest, CtrlPgDnShowsTheEndWithTheCursorOnRowOne) {
  showThirty({"End", "End", "Down", "C-PgDn"});
  EXPECT_EQ(row(1), "line 7");
  EXPECT_EQ(cursorRow(), 1);
  then({"PgDn", "C-PgDn"});
  EXPECT_EQ(row(1), "line 7");
  then({"C-PgUp"});
  EXPECT_EQ(row(1), "line 1");
}

TEST_F(PagingTest, DownScrollsTheLastLineOffAndUpBringsItBack) {
  showThirty({"C-PgDn"});
  // From offset 6 it takes 24 steps to reach 30; the other six must change nothing.
  for (int i = 0; i < 30; ++i) press({"Down"});
  then({});
  EXPECT_EQ(program.viewer.pageOffset, 30);
  EXPECT_EQ(row(1), "");
  then({"Up"});
  EXPECT_EQ(row(1), "line 30");
  then({"C-PgUp", "Up"});  // at the top: nothing changes
  EXPECT_EQ(program.viewer.pageOffset, 0);
  EXPECT_EQ(row(1), "line 1");
}

// Keys that change nothing leave the page as it stands: a cell written over
// beforehand is still there.
TEST_F(PagingTest, KeysAtTheirLimitDoNotRedraw) {
  struct Case {
    std::initializer_list<std::string_view> before;
    std::string_view key;
    int cursor;
  };
  // Each start puts its key at a limit: the top of the item, the empty page at offset 30, the
  // first row and the last text row.
  for (const Case& c : {Case{{}, "Up", 1}, Case{{"C-PgDn", "PgDn"}, "Down", 1},
                        Case{{"End", "Home"}, "Home", 1}, Case{{"C-End"}, "End", 24}}) {
    showThirty(c.before);
    const std::int64_t offset = program.viewer.pageOffset;
    screen.cell(2, 1).ch = U'#';
    then({c.key});
    EXPECT_EQ(screen.cell(2, 1).ch, U'#') << c.key;
    EXPECT_EQ(program.viewer.pageOffset, offset) << c.key;
    EXPECT_EQ(cursorRow(), c.cursor) << c.key;
  }
}

TEST_F(PagingTest, CursorKeysMoveTheRowWithoutScrolling) {
  showThirty({"Home"});
  EXPECT_EQ(cursorRow(), 1);
  then({"End", "End", "End"});
  EXPECT_EQ(cursorRow(), 4);
  // Row 24 is the last text row: End must not go on to row 25, which holds the status line.
  then({"C-End", "End"});
  EXPECT_EQ(cursorRow(), 24);
  then({"C-Home"});
  EXPECT_EQ(cursorRow(), 1);
  EXPECT_EQ(program.viewer.pageOffset, 0);
}

TEST_F(PagingTest, ScrollingKeepsTheCursorRow) {
  showThirty({"End", "End", "Down", "Down"});
  EXPECT_EQ(row(1), "line 3");
  EXPECT_EQ(cursorRow(), 3);
  EXPECT_EQ(program.viewer.viewerRow, 3);
}

}  // namespace
