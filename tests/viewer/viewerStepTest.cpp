// Moving between items and series files: Left, Right, the go-to prompt,
// the index, the source-format key and leaving.
#include "core/namespaces.h"
#include "page/drawPage.h"
#include "viewer/ViewerTest.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

using StepTest = ViewerTest;

// Extra presses at either end are ignored without a beep: the third Right stays on item 3, and of
// the four Left keys two reach item 1 and two do nothing more.
TEST_F(StepTest, RightAndLeftLoadTheNeighbourAndStopAtTheEnds) {
  show(items(3), {"Right"});
  EXPECT_EQ(row(1), "item 2");
  EXPECT_TRUE(bottom().starts_with(" Msg.# 2  of 3 "));
  then({"Right", "Right"});
  EXPECT_EQ(state.itemNo, 3);
  EXPECT_EQ(row(1), "item 3");
  then({"Left", "Left", "Left", "Left"});
  EXPECT_EQ(state.itemNo, 1);
  EXPECT_TRUE(beeps().empty());
}

// Left at item 1 is not ignored: it starts the item afresh, so offset 24 and cursor row 2 go back
// to 0 and 1.
TEST_F(StepTest, LeftAtTheFirstItemShowsItAgainFromItsTop) {
  show(numbered(1, 30) + ".\n" + items(1), {"PgDn", "End", "Left"});
  EXPECT_EQ(row(1), "line 1");
  EXPECT_EQ(program.viewer.pageOffset, 0);
  EXPECT_EQ(cursorRow(), 1);
}

// The digit that opens the prompt is also its first character. Where the keys end without Enter,
// the prompt is still open and can be read from the bottom row.
TEST_F(StepTest, GoToPromptTakesDigitsAndBackspace) {
  show(items(12), {"7"});
  EXPECT_EQ(bottom(), " Msg.# 1  of 12  GOTO Msg.No. (0,1=Start):  7");
  EXPECT_TRUE(screen.hasInverted(25));
  show(items(12), {"7", "Bksp"});
  EXPECT_EQ(bottom(), " Msg.# 1  of 12  GOTO Msg.No. (0,1=Start):");
  show(items(12), {"7", "Bksp", "9", "Enter"});
  EXPECT_EQ(state.itemNo, 9);
  EXPECT_EQ(row(1), "item 9");
}

TEST_F(StepTest, GoToNumberIsLimitedToTheItemsThereAre) {
  struct Case {
    std::initializer_list<std::string_view> keys;
    std::int64_t item;
  };
  // Above the last item the number becomes 12, and 0 becomes 1. The number of 30 digits is too
  // large for a 64-bit integer and must still end at 12 without overflow.
  for (const Case& c :
       {Case{{"99999", "Enter"}, 12}, Case{{"0", "Enter"}, 1}, Case{{"0", "5", "Enter"}, 5},
        Case{{"123456789012345678901234567890", "Enter"}, 12}}) {
    // Starting from item 3, which is the answer to none of the cases, shows that the prompt did
    // move the viewer.
    show(items(12), {"Right", "Right"});
    then(c.keys);
    EXPECT_EQ(state.itemNo, c.item);
    EXPECT_EQ(row(1), "item " + std::to_string(c.item));
  }
}

TEST_F(StepTest, EscapeOrEmptyEnterAtTheGoToPromptKeepsThePage) {
  for (auto keys : {std::initializer_list<std::string_view>{"4", "Esc"}, {"4", "Bksp", "Enter"}}) {
    // End puts the cursor on row 2 first: the item stays, but the cursor is on row 1 after the
    // prompt closes.
    show(items(12), {"Right", "End"});
    then(keys);
    EXPECT_EQ(state.itemNo, 2);
    EXPECT_TRUE(bottom().starts_with(" Msg.# 2  of 12  Type: News/Mail"));
    EXPECT_EQ(cursorRow(), 1);
    EXPECT_EQ(program.phase, Phase::View);
  }
}

TEST_F(StepTest, IndexGivingBackTheSameItemOnlyRedraws) {
  show(numbered(1, 30) + ".\n" + items(1), {"PgDn", "F6", "Esc"});
  EXPECT_EQ(row(1), "line 25");
  EXPECT_TRUE(bottom().starts_with(" Msg.# 1  of 2 "));
}

TEST_F(StepTest, IndexGivingBackAnotherItemLoadsItAtItsTop) {
  show(numbered(1, 30) + ".\n" + numbered(1, 30) + ".\n",
       {"PgDn", "End", "End", "F6", "2", "Enter"});
  EXPECT_EQ(state.itemNo, 2);
  EXPECT_EQ(program.viewer.pageOffset, 0);
  EXPECT_EQ(row(1), "line 1");
  EXPECT_EQ(cursorRow(), 1);
  EXPECT_TRUE(bottom().starts_with(" Msg.# 2  of 2 "));
}

TEST_F(StepTest, SourceFormatKeyEndsTheSeriesAndAsksForTheFormatAgain) {
  // F7 is tried straight from the viewer and from the second help page, and both must have the
  // same effect.
  for (auto keys : {std::initializer_list<std::string_view>{"F7"}, {"F10", "x", "F7"}}) {
    show(items(3), keys);
    // Values other than 0 are set between the two runs, so the zeros checked below cannot be left
    // from the start.
    state.seriesFileNo = 2;
    state.seriesKind = 1;
    show(items(3), keys);
    EXPECT_EQ(state.seriesFileNo, 0);
    EXPECT_EQ(state.seriesKind, 0);
    EXPECT_TRUE(bottom().starts_with(" Source file: Mail/News format")) << bottom();
  }
}

TEST_F(StepTest, EscapeLeavesTheViewerWithItsRowSaved) {
  show(items(3), {"End", "End", "Esc"});
  EXPECT_EQ(program.viewer.viewerRow, 3);
  EXPECT_EQ(program.phase, Phase::Browse);
  EXPECT_EQ(state.pathParts.driveDir, "C:\\MAIL\\");  // the browser opens on the source's directory
}

class SeriesStepTest : public ViewerTest {
 protected:
  // Opens a single file first to get the viewer running, then puts the series into the state by
  // hand. The page keeps showing "one file" until one of the keys loads a file of the series.
  void startSeries(std::int64_t fileNo, std::initializer_list<std::string_view> keys) {
    for (std::string name : {"A", "B", "C"})
      writeFile("C:\\S\\" + name + ".TXT", "file " + name + "\n");
    show("one file\n");
    program.sources.seriesDir = "C:\\S\\";
    // The empty entry at index 0 lets file numbers count from 1: number 2 is B.TXT, read from
    // seriesDir plus the name.
    program.seriesList = {"", "A.TXT", "B.TXT", "C.TXT"};
    state.seriesFileCount = 3;
    state.seriesFileNo = fileNo;
    then(keys);
  }
};

TEST_F(SeriesStepTest, StatusLineCountsFiles) {
  startSeries(2, {"C-Home"});
  // C-Home loads nothing, so the phase is set back to Load: the next run then reads and draws
  // again, now with the series numbers in place.
  program.phase = Phase::Load;
  then({});
  EXPECT_TRUE(bottom().starts_with(" File# 2  of 3  Type: News/Mail"));
}

TEST_F(SeriesStepTest, RightAndLeftReadTheNeighbouringFile) {
  startSeries(2, {"Right"});
  EXPECT_EQ(state.seriesFileNo, 3);
  EXPECT_EQ(state.sourceName, "C:\\S\\C.TXT");
  EXPECT_EQ(row(1), "file C");
  EXPECT_TRUE(bottom().starts_with(" File# 3  of 3 "));
  startSeries(2, {"Left"});
  EXPECT_EQ(state.sourceName, "C:\\S\\A.TXT");
  EXPECT_EQ(row(1), "file A");
  EXPECT_TRUE(beeps().empty());
}

// Unlike steps between items, a step past the first or last file beeps. The beeps of both starts
// add up in one list, hence two entries of 800.
TEST_F(SeriesStepTest, StepsPastTheEndsOnlyBeep) {
  startSeries(3, {"Right"});
  EXPECT_EQ(state.seriesFileNo, 3);
  EXPECT_EQ(program.phase, Phase::View);
  startSeries(1, {"Left"});
  EXPECT_EQ(state.seriesFileNo, 1);
  EXPECT_EQ(beeps(), (std::vector<int>{800, 800}));
}

// The prompt works as for items but counts files: 9 is above the 3 files there are, so Enter opens
// the third, C.TXT.
TEST_F(SeriesStepTest, GoToPromptPicksAFile) {
  startSeries(1, {"9"});
  EXPECT_EQ(bottom(), " File# 1  of 3  GOTO File-No. (0,1=Start):  9");
  startSeries(1, {"9", "Enter"});
  EXPECT_EQ(state.seriesFileNo, 3);
  EXPECT_EQ(state.sourceName, "C:\\S\\C.TXT");
  EXPECT_EQ(row(1), "file C");
}

}  // namespace
