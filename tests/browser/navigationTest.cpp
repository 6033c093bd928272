#include <cstdio>

#include "BrowserTest.h"

namespace {

class NavigationTest : public BrowserTest {
 protected:
  // The root of D: (no "." and "..") holds F00.TXT ... and nothing else.
  void makeFiles(int n) {
    for (int i = 0; i < n; ++i) {
      char name[32];
      // Two digits with a leading zero make the order by name equal to the order by number, so
      // entry 7 is F07.TXT.
      std::snprintf(name, sizeof name, "D:\\F%02d.TXT", i);
      makeFile(name);
    }
  }
  std::string nameAt(int r, int c) const { return field(r, c).substr(0, 7); }
};

TEST_F(NavigationTest, DownFromTheLastVisibleEntryScrollsByOneColumn) {
  makeFiles(61);
  press({"End", "Right", "Right"});  // entry 59: bottom of the third column
  browse("D:\\");
  EXPECT_EQ(cursorPlace(), "23,55");
  EXPECT_EQ(nameAt(4, 1), "F00.TXT");

  press({"End", "Right", "Right", "Down"});
  browse("D:\\");
  EXPECT_EQ(nameAt(4, 1), "F20.TXT");  // entries 20 to 79 are shown
  EXPECT_EQ(nameAt(23, 28), "F59.TXT");
  EXPECT_EQ(nameAt(4, 55), "F60.TXT");
  EXPECT_EQ(field(5, 55), "");
  EXPECT_EQ(cursorPlace(), "4,55");  // entry 60 at the top of the third column

  // From entry 60 two Ups give 58, and the Lefts give 38 and 18. Entry 38 is in the first visible
  // column, so the last Left has to scroll back to entry 0.
  press({"End", "Right", "Right", "Down", "Up", "Up", "Left", "Left"});  // back to entry 18
  browse("D:\\");
  EXPECT_EQ(nameAt(4, 1), "F00.TXT");
  EXPECT_EQ(cursorPlace(), "22,1");
}

TEST_F(NavigationTest, MovesOfTheCursorKeys) {
  makeFiles(45);
  struct Case {
    std::vector<std::string> keys;
    const char* place;
  };
  // With 45 entries the third column holds only 40 to 44. The third Right would pass the end from
  // 40 and lands on 44 in row 8, while End from 40 finds no full column and does not move.
  const std::vector<Case> cases = {
      {keys({"Right", "Right", "Right"}), "8,55"},  // Right in the last column goes to the last
                                                    // entry
      {keys({"Right", "Right", "End"}), "4,55"},    // End in a column that is not full stays
      {keys({"Down", "Down", "End"}), "23,1"},
      {keys({"Down", "Down", "End", "Home"}), "4,1"},
      {keys({"Right", "Down", "Left"}), "5,1"},
      {keys({"Right", "PgDn", "PgUp"}), "4,28"},
      {keys({"Down", "Up", "Up", "Down"}), "4,1"},  // via the directory line
  };
  for (const auto& c : cases) {
    keySource.add(c.keys);
    browse("D:\\");
    EXPECT_EQ(cursorPlace(), c.place) << keyName(c.keys.back());
  }
}

TEST_F(NavigationTest, UpFromEntryZeroReachesTheDirectoryLine) {
  makeFiles(3);
  press({"Up"});
  browse("D:\\");
  EXPECT_EQ(cursorPlace(), "");
  EXPECT_TRUE(screen.cell(3, 2).inverted);
  EXPECT_EQ(screen.cursorRow, 3);
  // The text starts in column 2 and has 14 characters, so the cursor stands just behind it in
  // column 16.
  EXPECT_EQ(screen.cursorColumn, 2 + static_cast<int>(std::string("Directory: D:\\").size()));

  for (const char* k : {"Up", "Left", "PgUp"}) {  // these stay on the line
    press({"Up", k});
    browse("D:\\");
    EXPECT_TRUE(screen.cell(3, 2).inverted) << k;
  }
  for (const char* k : {"Down", "Right", "PgDn", "Home", "End"}) {  // these redraw on entry 0
    press({"Up", k});
    browse("D:\\");
    EXPECT_FALSE(screen.cell(3, 2).inverted) << k;
    EXPECT_EQ(cursorPlace(), "4,1") << k;
  }
}

TEST_F(NavigationTest, EnterOpensDirectoriesAndGoesUpWithDotAndDotDot) {
  // Subdirectories are listed ahead of the dots, so SUB shows DEEP, ".", ".." and then FILE.TXT:
  // one Down reaches "." and two reach "..".
  makeDir("C:\\TOP\\SUB\\DEEP");
  makeFile("C:\\TOP\\SUB\\FILE.TXT");
  press({"Enter"});  // SUB
  browse("C:\\TOP\\");
  EXPECT_EQ(row(3), " Directory: C:\\TOP\\SUB\\");
  EXPECT_EQ(row(4), "DEEP          [DIR]");

  press({"Enter", "Down", "Enter"});  // into SUB, then "." goes up again
  browse("C:\\TOP\\");
  EXPECT_EQ(row(3), " Directory: C:\\TOP\\");
  press({"Down", "Down", "Enter"});  // ".." from SUB
  browse("C:\\TOP\\SUB\\");
  EXPECT_EQ(row(3), " Directory: C:\\TOP\\");

  press({"Down", "Enter"});  // ".." of a first-level directory lists the root
  browse("C:\\TOP\\");
  EXPECT_EQ(row(3), " Directory: C:\\");
  EXPECT_EQ(state.pathParts.spec, "C:\\*.*");
}

// A typed path may step through "." and "..": the listed directory is the
// one it leads to, so ".." from there goes up, never back down.
TEST_F(NavigationTest, DotAndDotDotInTheGivenPathAreResolved) {
  makeDir("C:\\TOP\\SUB\\DEEP");
  press({"Esc"});
  browse("C:\\TOP\\SUB\\..\\.\\");
  EXPECT_EQ(row(3), " Directory: C:\\TOP\\");
  EXPECT_EQ(state.pathParts.driveDir, "C:\\TOP\\");

  press({"Down", "Down", "Enter"});  // ".." of TOP
  // The two ".." cancel DEEP and SUB, which lists TOP with SUB, "." and "..".
  browse("C:\\TOP\\SUB\\DEEP\\..\\..\\");
  EXPECT_EQ(row(3), " Directory: C:\\");

  press({"Esc"});
  browse("C:\\..\\..\\TOP\\");  // nothing lies above the root
  EXPECT_EQ(row(3), " Directory: C:\\TOP\\");
}

TEST_F(NavigationTest, EnterOnAFilePicksItAndEscapeLeaves) {
  makeFiles(3);
  press({"Down", "Enter"});
  browse("D:\\*.TXT");
  // The picked name replaces the pattern *.TXT that the caller gave, and its index is kept as the
  // last pick.
  EXPECT_EQ(state.pathParts.spec, "D:\\F01.TXT");
  EXPECT_EQ(state.browserLastPick, 1);
  EXPECT_EQ(state.escapeRequested, 0);

  press({"Down", "Esc"});
  browse("D:\\");
  EXPECT_EQ(state.escapeRequested, 1);
  EXPECT_EQ(state.pathParts.spec, "D:\\*.*");
  EXPECT_EQ(state.pathParts.driveDir, "D:\\");
}

TEST_F(NavigationTest, TheNextBrowseOfThatDirectoryReturnsToThePickedFile) {
  makeFiles(70);
  // End gives 19, two Rights 59 and two Downs 61, which scrolls the listing to start at entry 20.
  press({"End", "Right", "Right", "Down", "Down", "Enter"});  // entry 61
  browse("D:\\");
  ASSERT_EQ(state.pathParts.spec, "D:\\F61.TXT");
  ASSERT_EQ(state.browserLastPick, 61);

  browse("D:\\F61.TXT");
  // The view is scrolled as it was: 61 is 41 places after entry 20, so it is second in the third
  // column. The stored pick is used once and then reset.
  EXPECT_EQ(cursorPlace(), "5,55");
  EXPECT_EQ(nameAt(4, 1), "F20.TXT");
  EXPECT_EQ(state.browserLastPick, 0);
}

TEST_F(NavigationTest, APickIsFoundByNameWhenEntriesCameMeanwhile) {
  makeFiles(10);
  press({"Down", "Down", "Down", "Enter"});
  browse("D:\\");
  // A.TXT sorts first and moves F03.TXT from entry 3 to 4. Trusting the stored index would pick
  // F02.TXT.
  makeFile("D:\\A.TXT");
  press({"Enter"});
  browse("D:\\F03.TXT");
  EXPECT_EQ(state.pathParts.spec, "D:\\F03.TXT");
  EXPECT_EQ(state.browserLastPick, 4);
}

TEST_F(NavigationTest, ALastPickBeyondTheListingLandsOnTheLastEntry) {
  makeFiles(4);
  state.browserLastPick = 30;
  browse("D:\\");
  // An index of 30 is cut to the last entry, 3, in row 7.
  EXPECT_EQ(cursorPlace(), "7,1");
}

TEST_F(NavigationTest, F1AndF2ChangeTheSettingsOnTheOptionLine) {
  makeFiles(1);
  press({"F1"});
  browse("D:\\");
  EXPECT_EQ(state.showFullHeader, 1);
  EXPECT_NE(bottom().find("Header: ON "), std::string::npos);

  const char* steps[] = {"eMail-File/force separation", "File-series: *.* (all)", "Html / ASCII",
                         "News/Mail (regular format)"};
  // Each F2 goes one step on from the format that the previous browse call left, and the fourth
  // step closes the circle.
  for (const char* text : steps) {
    press({"F2"});
    browse("D:\\");
    EXPECT_NE(bottom().find(text), std::string::npos) << text;
  }
  EXPECT_EQ(state.format, Format::NewsMail);

  // With no format set, F2 starts at the first one, and it also resets the file number of the
  // series.
  state.format = Format::None;
  state.seriesFileNo = 4;
  press({"F2"});
  browse("D:\\");
  EXPECT_EQ(state.format, Format::NewsMail);
  EXPECT_EQ(state.seriesFileNo, 0);
}

TEST_F(NavigationTest, AnEmptyListingOpensTheDialogOnEnter) {
  press({"Down"});
  browse("D:\\");
  EXPECT_EQ(row(4), "");
  press({"Enter"});
  browse("D:\\");
  EXPECT_NE(bottom().find("DIR up: [ENTER]"), std::string::npos);
}

// q leaves as Escape does; the wheel moves the cursor three entries a
// notch; a click puts it on an entry, a double click opens it.
TEST_F(NavigationTest, QTheWheelAndClicks) {
  makeFiles(61);
  press({"q"});
  browse("D:\\");
  EXPECT_TRUE(state.escapeRequested);

  struct Case {
    std::initializer_list<std::string_view> keys;
    const char* place;
  };
  const Case cases[] = {
      {{"WheelDown:9:9"}, "7,1"},
      {{"WheelDown:9:9", "WheelDown:9:9", "WheelUp:9:9"}, "7,1"},
      {{"WheelUp:9:9"}, "4,1"},
      {{"Click:10:30"}, "10,28"},
      {{"Click:23:60"}, "23,55"},
      {{"Up", "Click:5:1"}, "5,1"},
      {{"Click:2:1", "Click:24:1", "Click:3:5"}, "4,1"},
  };
  for (const auto& [keys, place] : cases) {
    state.escapeRequested = false;
    state.browserLastPick = 0;
    press(keys);
    browse("D:\\");
    EXPECT_EQ(cursorPlace(), place) << keyName(keys.begin()->data());
    EXPECT_FALSE(state.escapeRequested);
  }
  makeDir("D:\\SUB");
  makeFile("D:\\SUB\\INNER.TXT");
  press({"DClick:4:3"});  // the directory comes first
  browse("D:\\");
  EXPECT_EQ(row(3), " Directory: D:\\SUB\\");
}

TEST_F(NavigationTest, ResizeListsOnTheWindowRows) {
  makeFiles(61);
  press({"Down", "Down", "Resize:40"});
  browse("D:\\");
  EXPECT_EQ(state.screenRows, 40);
  EXPECT_EQ(nameAt(38, 1), "F34.TXT");  // 35 rows a column
  EXPECT_EQ(nameAt(4, 28), "F35.TXT");
  EXPECT_EQ(cursorPlace(), "6,1");
  EXPECT_TRUE(screen.hasInverted(39));  // the key bar above the bottom row
}

}  // namespace

namespace {

class MailFolderPickTest : public BrowserTest {};

// `m` picks a Maildir as the source; on another directory it beeps and
// stays, and Enter still enters a Maildir.
TEST_F(MailFolderPickTest, MReadsAMailFolderAndEnterStillEntersIt) {
  writeFile("D:\\MAIL\\cur\\1710000000.A.x:2,S", "Subject: a\n\nbody\n");
  makeDir("D:\\MAIL\\new");
  makeFile("D:\\NOTES\\readme.txt", 3);
  press({"m"});
  browse("D:\\");
  EXPECT_EQ(state.pathParts.spec, "D:\\MAIL");

  press({"Down", "m", "Esc"});
  browse("D:\\");
  EXPECT_EQ(beeps().size(), 1u);
  EXPECT_EQ(state.escapeRequested, 1);

  press({"Enter"});
  browse("D:\\");
  EXPECT_EQ(row(3), " Directory: D:\\MAIL\\");
}

}  // namespace
