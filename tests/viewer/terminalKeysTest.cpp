// The keys a Linux terminal user reaches for in the viewer: letters that
// do what a scroll or command key does, q, the mouse and a resize.
#include "core/namespaces.h"
#include "program/windowRows.h"
#include "viewer/ViewerTest.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

class TerminalKeysTest : public ViewerTest {
 protected:
  struct Seen {
    std::string text;
    std::int64_t offset;
    int cursor;
    std::vector<int> inverted;
    bool operator==(const Seen&) const = default;
  };
  // The screen after the keys on an item of 60 lines, from a fresh start.
  Seen after(std::initializer_list<std::string_view> keys) {
    state = ProgramState{};
    program.viewer = ViewerState{};
    show(numbered(1, 60), keys);
    return {screen.text(), program.viewer.pageOffset, cursorRow(), screen.invertedRows()};
  }
};

// Each letter does exactly what its key does, from the same place.
TEST_F(TerminalKeysTest, LettersActAsTheirKeys) {
  struct Case {
    std::initializer_list<std::string_view> before;
    std::string_view letter;
    std::string_view key;
  };
  const Case cases[] = {
      {{"End", "End"}, "Space", "PgDn"},
      {{"PgDn", "PgDn", "End"}, "b", "PgUp"},
      {{"PgDn", "End"}, "g", "C-PgUp"},
      {{"End", "End"}, "G", "C-PgDn"},
      {{"End"}, "j", "Down"},
      {{"PgDn", "End"}, "k", "Up"},
      {{"End"}, "h", "F10"},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> withLetter(c.before), withKey(c.before);
    withLetter.push_back(c.letter);
    withKey.push_back(c.key);
    auto seen = [&](const std::vector<std::string_view>& keys) {
      state = ProgramState{};
      program.viewer = ViewerState{};
      writeFile("C:\\MAIL\\NEWS.TXT", numbered(1, 60));
      state.sourceName = "C:\\MAIL\\NEWS.TXT";
      for (auto k : keys) press({k});
      runFrom(Phase::Read);
      return Seen{screen.text(), program.viewer.pageOffset, cursorRow(), screen.invertedRows()};
    };
    const Seen byLetter = seen(withLetter);
    const Seen byKey = seen(withKey);
    EXPECT_EQ(byLetter, byKey) << c.letter << " against " << c.key << "\n" << byLetter.text;
    EXPECT_NE(byLetter, after(c.before)) << c.letter << " changed nothing";
  }
}

// q leaves as Escape does and asks the exit question: Escape ends the
// program, any other key goes on to the browser.
TEST_F(TerminalKeysTest, QLeavesAndAsksTheExitQuestion) {
  show(items(3), {"End", "End", "q"});
  EXPECT_EQ(bottom(), " [ESC] to exit MAVRINO, any other key to continue");
  EXPECT_EQ(program.viewer.viewerRow, 3);
  show(items(3), {"q", "Esc"});
  EXPECT_TRUE(ended());
}

TEST_F(TerminalKeysTest, QThenAnyOtherKeyShowsTheBrowser) {
  show(items(3), {"q", "x"});
  EXPECT_FALSE(ended());
  EXPECT_EQ(program.phase, Phase::Browse);
  then({});
  EXPECT_EQ(row(3), " Directory: C:\\MAIL\\");
  EXPECT_EQ(state.pathParts.driveDir, "C:\\MAIL\\");
}

// The wheel scrolls three lines a notch, down no further than the last
// line on the bottom row; a click puts the cursor on its row.
TEST_F(TerminalKeysTest, WheelScrollsAndAClickMovesTheCursor) {
  show(numbered(1, 30), {"WheelDown:5:10"});
  EXPECT_EQ(program.viewer.pageOffset, 3);
  EXPECT_EQ(row(1), "line 4");
  then({"WheelDown:5:10", "WheelDown:5:10"});
  EXPECT_EQ(program.viewer.pageOffset, 6);
  EXPECT_EQ(row(24), "line 30");
  then({"WheelUp:5:10"});
  EXPECT_EQ(row(1), "line 4");
  then({"Click:7:30"});
  EXPECT_EQ(cursorRow(), 7);
  EXPECT_EQ(row(1), "line 4");
  then({"F1", "Click:25:3"});  // the status line is no page row
  EXPECT_EQ(cursorRow(), 7);
  EXPECT_TRUE(screen.cell(7, 1).inverted);
}

// Screens that read one answer never see the mouse; a resize waits for the
// viewer, which lays the page out again on the window's rows.
TEST_F(TerminalKeysTest, AnswersIgnoreTheMouseAndAResizeWaitsForThePage) {
  show(items(9), {"4", "WheelDown:3:3", "Click:2:2", "Enter"});
  EXPECT_EQ(state.itemNo, 4);
  then({"5", "Resize:40", "Enter"});
  EXPECT_EQ(state.itemNo, 5);
  EXPECT_EQ(state.screenRows, 40);
  EXPECT_EQ(state.pageRows, 39);
  EXPECT_EQ(screen.rows(), 40);
  EXPECT_TRUE(screen.row(40).starts_with(" Msg.# 5  of 9"));
  EXPECT_EQ(screen.invertedRows(), std::vector<int>{40});
  then({"q", "WheelUp:1:1", "Esc"});
  EXPECT_TRUE(ended());
}

TEST_F(TerminalKeysTest, ResizeLaysThePageOutOnTheWindowRows) {
  show(numbered(1, 60), {"End", "End", "End", "Resize:40"});
  EXPECT_EQ(row(39), "line 39");
  EXPECT_TRUE(screen.row(40).starts_with(" Msg.# 1  of 1"));
  EXPECT_EQ(cursorRow(), 4);
  then({"PgDn"});
  EXPECT_EQ(row(1), "line 40");
  then({"C-End", "Resize:30"});
  EXPECT_EQ(state.pageRows, 29);
  EXPECT_EQ(cursorRow(), 29);
  EXPECT_EQ(row(21), "line 60");
  EXPECT_EQ(row(29), "");
  EXPECT_TRUE(screen.row(30).starts_with(" Msg.#"));
  // Rows a switch or setting chose stay when the window changes.
  chooseScreenRows(program, 25);
  then({"Resize:40"});
  EXPECT_EQ(state.screenRows, 25);
  EXPECT_TRUE(screen.row(25).starts_with(" Msg.#"));
}

}  // namespace
