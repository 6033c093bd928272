/*
 * Exercises the copy prompt behind F4, whose target can come from the state, from a PATHLIST.MVR
 * file in the listed directory or from an editor on the bottom row. The chosen target stays in the
 * state between browse calls, so tests set or clear it when they need a known start. The later
 * tests cover how "+" extends the list and how the editor treats each key.
 */
#include "BrowserTest.h"

namespace {

class PathListTest : public BrowserTest {
 protected:
  void SetUp() override { writeFile("D:\\LIST\\NEWS.TXT", "news"); }
  // Browses D:\LIST\ with the cursor on NEWS.TXT (after "." and "..").
  void browseList(std::initializer_list<std::string_view> keysAfterF4) {
    // NEWS.TXT sorts ahead of PATHLIST.MVR, so two Downs reach it whether or not a list exists.
    press({"Down", "Down", "F4"});
    press(keysAfterF4);
    browse("D:\\LIST\\");
  }
  // The target is padded to 41 columns, and the key hints follow at index 42.
  std::string shownTarget() const { return bottom().substr(1, 41); }
};

TEST_F(PathListTest, DefaultAndTabCycleComeFromTheListOfTheListedDirectory) {
  writeFile("D:\\LIST\\PATHLIST.MVR", "\r\nC:\\MAIL\\\r\nD:\\ARCHIVE\\\r\n");
  browseList({});
  EXPECT_EQ(bottom(), " Copy to: C:\\MAIL\\[+NEWS.TXT]");

  // The default above skipped the empty first line, but Tab shows it. Any other key steps on, and
  // after the third line the cycle starts over.
  const std::pair<std::vector<std::string>, const char*> steps[] = {
      {keys({"Tab"}), ""},  // the empty first line
      {keys({"Tab", "x"}), "C:\\MAIL\\"},
      {keys({"Tab", "x", "F1"}), "D:\\ARCHIVE\\"},
      {keys({"Tab", "x", "x", "x"}), ""},
      {keys({"Tab", "x", "x", "x", "x"}), "C:\\MAIL\\"},
  };
  for (const auto& [more, shown] : steps) {
    // F4 stores the default it offers, so the target is cleared to give each round the same start.
    state.browserCopyTarget.clear();
    press({"Down", "Down", "F4"});
    keySource.add(more);
    browse("D:\\LIST\\");
    EXPECT_EQ(trimRight(shownTarget()), shown) << more.size();
    EXPECT_EQ(bottom().substr(42), "next:[any key] select:[ENTER]");
  }

  browseList({"Tab", "x", "x", "Enter"});
  EXPECT_EQ(state.browserCopyTarget, "D:\\ARCHIVE\\");
  EXPECT_EQ(bottom(), " Copy to: D:\\ARCHIVE\\[+NEWS.TXT]");
  browseList({"Tab", "Esc"});
  EXPECT_EQ(state.browserCopyTarget, "D:\\ARCHIVE\\");
}

// An empty line chosen empties the target, and the default fills it again.
TEST_F(PathListTest, ChoosingAnEmptyLineGivesTheDefaultAgain) {
  writeFile("D:\\LIST\\PATHLIST.MVR", "\r\nC:\\MAIL\\\r\n");
  state.browserCopyTarget = "D:\\OLD\\";
  browseList({"Tab", "Enter"});
  EXPECT_EQ(state.browserCopyTarget, "C:\\MAIL\\");
  EXPECT_EQ(bottom(), " Copy to: C:\\MAIL\\[+NEWS.TXT]");

  // When the list has nothing but empty lines, the default falls back to the listed directory.
  writeFile("D:\\LIST\\PATHLIST.MVR", "\n\n");
  state.browserCopyTarget = "D:\\OLD\\";
  browseList({"Tab", "Enter"});
  EXPECT_EQ(state.browserCopyTarget, "D:\\LIST\\");
}

// A list written by hand may hold one line without a line end.
TEST_F(PathListTest, AnOnlyLineWithoutALineEndIsOffered) {
  writeFile("D:\\LIST\\PATHLIST.MVR", "C:\\MAIL\\");
  browseList({});
  EXPECT_EQ(state.browserCopyTarget, "C:\\MAIL\\");
  state.browserCopyTarget = "D:\\OLD\\";
  browseList({"Tab"});
  EXPECT_EQ(trimRight(shownTarget()), "C:\\MAIL\\");
  browseList({"Tab", "Enter"});
  EXPECT_EQ(state.browserCopyTarget, "C:\\MAIL\\");
}

TEST_F(PathListTest, TheListOfOneDirectoryIsNotSeenFromAnother) {
  writeFile("D:\\OTHER\\PATHLIST.MVR", "C:\\MAIL\\\n");
  browseList({});
  EXPECT_EQ(state.browserCopyTarget, "D:\\LIST\\");
  browseList({"Tab"});
  // The single tone comes from Tab, which finds no list here; opening the prompt makes no sound.
  EXPECT_EQ(beeps(), std::vector<int>{800});
  EXPECT_EQ(bottom(), " Copy to: D:\\LIST\\[+NEWS.TXT]");
}

// A list written by hand may name its targets the host's way.
TEST_F(PathListTest, HostPathsInTheListAreTargetsToo) {
  makeDir("D:\\ARCHIVE");
  // The line uses the host's form of the path, yet the target is stored with its drive letter,
  // both as the default and when chosen with Tab.
  writeFile("D:\\LIST\\PATHLIST.MVR", host("D:\\ARCHIVE") + "/\n");
  browseList({"Enter", "Enter"});
  EXPECT_EQ(state.browserCopyTarget, "D:\\ARCHIVE\\");
  EXPECT_EQ(readFile("D:\\ARCHIVE\\NEWS.TXT"), "news");

  state.browserCopyTarget = "D:\\OLD\\";
  browseList({"Tab", "Enter"});
  EXPECT_EQ(state.browserCopyTarget, "D:\\ARCHIVE\\");
}

TEST_F(PathListTest, PlusAppendsTheTargetEachTime) {
  state.browserCopyTarget = "A:\\";
  browseList({"+", "+"});
  // A target already in the list is written again, since no check for duplicates is made.
  EXPECT_EQ(readFile("D:\\LIST\\PATHLIST.MVR"), "A:\\\nA:\\\n");
  EXPECT_EQ(beeps(), (std::vector<int>{400, 400}));
}

// A list written by hand may lack the end of its last line; the added line
// must not run into it.
TEST_F(PathListTest, PlusStartsANewLineAfterAnUnendedLastLine) {
  // Only the first text lacks a line end and gets a line feed before the new line. A CR alone
  // counts as an end, so nothing is put after it.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\MAIL\\", "C:\\MAIL\\\nA:\\\n"},
      {"C:\\MAIL\\\r", "C:\\MAIL\\\rA:\\\n"},
      {"C:\\MAIL\\\r\n", "C:\\MAIL\\\r\nA:\\\n"},
  };
  for (auto [before, after] : cases) {
    writeFile("D:\\LIST\\PATHLIST.MVR", before);
    state.browserCopyTarget = "A:\\";
    browseList({"+"});
    EXPECT_EQ(readFile("D:\\LIST\\PATHLIST.MVR"), after);
  }
}

TEST_F(PathListTest, EditingInsertsUpperCaseAndRefusesTheListedCharacters) {
  struct Case {
    std::vector<std::string> keys;
    const char* target;
  };
  // The cursor starts behind the last "\", so two Lefts put it on the B, where x is inserted and
  // Del removes the B. Bksp at the start of the text deletes nothing, and Right does not go past
  // its end. Three Bksp leave C:\, to which SUB and "\" are added.
  const std::vector<Case> cases = {
      {keys({"Left", "Left", "x", "Enter"}), "C:\\AXB\\"},  // X typed on the B
      {keys({"Home", "Left", "Left", "Left", "Left", "Left", "Left", "Left", "Bksp", "Enter"}), "C:\\AB\\"},
      {keys({"Space", "*", "?", "+", "/", "\"", "Enter"}), "C:\\AB\\"},
      {keys({"Bksp", "Bksp", "Bksp", "sub", "\\", "Enter"}), "C:\\SUB\\"},
      {keys({"Left", "Left", "Del", "Enter"}), "C:\\A\\"},
      {keys({"Bksp", "Right", "Right", "z", "Esc"}), "C:\\AB\\"},  // Escape restores it
  };
  for (const auto& c : cases) {
    state.browserCopyTarget = "C:\\AB\\";
    // This first Bksp only opens the editor; the target is still whole afterwards.
    press({"Down", "Down", "F4", "Bksp"});
    keySource.add(c.keys);
    browse("D:\\LIST\\");
    EXPECT_EQ(state.browserCopyTarget, c.target) << c.target;
  }
}

TEST_F(PathListTest, TheEditorShowsItsHintAndTheTextAfterThePrompt) {
  state.browserCopyTarget = "C:\\AB\\";
  browseList({"Bksp", "Left", "q"});
  EXPECT_EQ(row(24),
            " Edit dr:\\Path\\[File] - \\path\\ WITH '\\' !! - Overtype only - [ENTER]:ok - [ESC]");
  EXPECT_EQ(bottom(), "Target D:\\PATH\\[filename]: C:\\ABQ\\");
  // The prompt takes 27 columns, so the text starts at 28. The cursor follows the six characters
  // of C:\ABQ and stands on the final "\".
  EXPECT_EQ(screen.cursorColumn, 28 + 6);

  // A target wider than the row keeps the cursor in view.
  state.browserCopyTarget = "C:\\" + std::string(70, 'A') + "\\";
  browseList({"Bksp", "z"});
  // The target now has 75 characters, of which the last 51 fit in columns 28 to 78, leaving column
  // 79 for the cursor.
  EXPECT_EQ(bottom(), "Target D:\\PATH\\[filename]: " + std::string(49, 'A') + "\\Z");
  EXPECT_EQ(screen.cursorColumn, 79);
}

}  // namespace
