// The status line and the key-help pages.
#include "core/namespaces.h"
#include "program/bottomRow.h"
#include "viewer/ViewerTest.h"
#include "viewer/keyHelp.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

using StatusLineTest = ViewerTest;

// The text up to the file name is 55 characters long, so 15 spaces bring the hint to offset 70,
// the last ten of 80 columns.
TEST_F(StatusLineTest, ShowsItemFormatAndFileWithTheKeyHint) {
  show(fixture("reader-news3.txt"));
  EXPECT_EQ(bottom(), " Msg.# 1  of 3  Type: News/Mail  File: C:\\MAIL\\NEWS.TXT" +
                          std::string(15, ' ') + " F10:Keys");
  // The hint's closing blank shows up only in this untrimmed reading of the row; the comparison
  // above ends at "Keys".
  EXPECT_EQ(screen.row(25, false).substr(70), " F10:Keys ");
  EXPECT_EQ(screen.invertedRows(), std::vector<int>{25});
  // Drawing the bottom row must leave the cursor at the page's first cell with inverse off, or
  // later output would land in the wrong place or style.
  EXPECT_EQ(cursorRow(), 1);
  EXPECT_EQ(console.cursorColumn(), 1);
  EXPECT_FALSE(console.isInverted());
}

// A file series counts its files, whatever item of the file is shown.
TEST_F(StatusLineTest, CountsItemsOrSeriesFiles) {
  struct Case {
    std::int64_t item, items, file, files;
    std::string start;
  };
  // A file count of 0 selects the item numbers. Otherwise the series wins: item 3 of 4 in file 2
  // of 5 reads "File# 2  of 5".
  for (const Case& c :
       {Case{1, 1, 0, 0, " Msg.# 1  of 1  Type:"}, Case{3, 4, 2, 5, " File# 2  of 5  Type:"},
        Case{1, 1, 7, 7, " File# 7  of 7  Type:"}}) {
    // All four numbers are set on each pass because state carries over from the case before.
    state.itemNo = c.item, state.itemCount = c.items;
    state.seriesFileNo = c.file, state.seriesFileCount = c.files;
    run([&] { drawStatusLine(program); });
    EXPECT_TRUE(bottom().starts_with(c.start)) << bottom();
  }
}

// The 93-character path cannot fit on the row, so N must fill offsets 45 to 69 and the hint still
// start at 70.
TEST_F(StatusLineTest, LongNameStopsBeforeTheKeyHint) {
  state.sourceName = "C:\\" + std::string(90, 'N');
  state.itemNo = state.itemCount = 1;
  run([&] { drawStatusLine(program); });
  EXPECT_EQ(screen.row(25, false).substr(45, 25), std::string(25, 'N'));
  EXPECT_EQ(screen.row(25, false).substr(70), " F10:Keys ");
}

TEST_F(StatusLineTest, FormatNameFollowsTheFlags) {
  struct Case {
    std::string format;
    std::string name;
  };
  for (const Case& c : {Case{"1000", "News/Mail"}, Case{"0100", "Mail/fuzzy"},
                        Case{"0010", "File-Series"}, Case{"0002", "Html/ASCII"}}) {
    setFormat(state, c.format);
    run([&] { drawStatusLine(program); });
    // Including "  File:" in the search pins the end of the name, so a longer name with the same
    // start would fail.
    EXPECT_NE(bottom().find("Type: " + c.name + "  File:"), std::string::npos) << c.name;
  }
}

class KeyHelpTest : public ViewerTest {
 protected:
  // Queues the keys before the help opens. If they run out while a page is waiting, that page
  // stays on the bottom row for the test to read.
  Command help(std::initializer_list<std::string_view> keys) {
    press(keys);
    Command picked = static_cast<Command>(-1);  // none of the commands
    run([&] { picked = showKeyHelp(program); });
    return picked;
  }
};

// Each call starts again at the first page, so the number of plain keys selects the page; the
// sixth wraps round to the first.
TEST_F(KeyHelpTest, PagesFollowOneAnother) {
  help({});
  EXPECT_EQ(bottom(),
            " F1:Mark Top  F2:Mark End  F3:Unmark  F4:Copy (marked/all)  F5:Edit  [more|ESC]");
  help({"x"});
  EXPECT_EQ(bottom(),
            " F6:Index   F7:Source Format   F8:Configure   F9:Print   F10:Help   [ESC|more]");
  help({"x", "Down"});
  EXPECT_EQ(bottom(),
            " ↑/↓:Scroll  ^PgUp/^PgDwn:Top/End  Home/End:Cursor(↑↓)  ←/→:Prev./Next   [ESC]");
  help({"x", "x", "x"});
  EXPECT_EQ(bottom(), " /:Search  ?:Search back  n:Search again  N:Again the other way   [ESC]");
  help({"x", "x", "x", "x"});
  EXPECT_EQ(bottom(),
            " q:Quit  Space/b:Page  g/G:Top/End  j/k:Row  o:Open  Alt+1..0:F1..F10   [ESC]");
  help({"x", "x", "x", "x", "x"});
  EXPECT_EQ(bottom(), " In the index (F6):  t:Threads  s:Sort  l:Limit to a text   [ESC]");
  help({"x", "x", "x", "x", "x", "x"});
  EXPECT_EQ(bottom(),
            " F1:Mark Top  F2:Mark End  F3:Unmark  F4:Copy (marked/all)  F5:Edit  [more|ESC]");
  // On the first page F1 and F2 open an explanation instead of returning a command.
  help({"F1"});
  EXPECT_EQ(bottom(),
            " Press [F1] to mark first line to copy/print" + std::string(25, ' ') + "[ESC|more]");
  help({"F2"});
  EXPECT_EQ(bottom(),
            " Press [F2] to mark last line to copy/print" + std::string(26, ' ') + "[ESC|more]");
  EXPECT_TRUE(screen.hasInverted(25));
}

TEST_F(KeyHelpTest, CommandKeysComeBackAsTheirCodes) {
  struct Case {
    std::initializer_list<std::string_view> keys;
    int code;
  };
  // A command key counts only on a page that offers it: F9 on the first page just turns to the
  // second, where F8 returns 8. Six other keys wrap round to the first page, where F4 returns 4.
  for (const Case& c :
       {Case{{"F3"}, 3}, Case{{"F4"}, 4}, Case{{"F5"}, 5}, Case{{"x", "F6"}, 6},
        Case{{"a", "F7"}, 7}, Case{{"F9", "F8"}, 8}, Case{{"Up", "F9"}, 9}, Case{{"x", "F10"}, 10},
        Case{{"F1", "Down", "F6"}, 6}, Case{{"F2", "F1", "F6"}, 6},
        Case{{"x", "x", "q", "/", "y", "z", "F4"}, 4}, Case{{"Esc"}, 0}, Case{{"x", "Esc"}, 0},
        Case{{"x", "x", "Esc"}, 0}, Case{{"x", "x", "x", "Esc"}, 0},
        Case{{"x", "x", "x", "x", "Esc"}, 0}, Case{{"F1", "Esc"}, 0}}) {
    EXPECT_EQ(keyOfCommand(help(c.keys)), c.code);
    EXPECT_TRUE(bottom().starts_with(" Msg.#"));
    EXPECT_EQ(cursorRow(), 1);
    EXPECT_FALSE(console.isInverted());
    // An empty queue proves that the last key, and none before it, closed the help.
    EXPECT_EQ(keySource.left(), 0u);
  }
}

// End twice moves the cursor from row 1 to row 3, which Escape must restore; picking F10 from the
// second page leaves it on row 1 instead.
TEST_F(KeyHelpTest, EscapeInTheViewerPutsTheCursorBackOnItsRow) {
  show(numbered(1, 30), {"End", "End", "F10", "Esc"});
  EXPECT_EQ(cursorRow(), 3);
  show(numbered(1, 30), {"End", "End", "F10", "x", "F10"});
  EXPECT_EQ(cursorRow(), 1);
}

}  // namespace
