/*
 * Scripted keys take the browser through the dialog that opens from the directory line, and the
 * tests then read the screen rows and the state left behind. Keys have to be queued before browse
 * is called, because that call consumes them. A script that stops at a question leaves it standing
 * on the bottom row, where it can be checked.
 */
#include "BrowserTest.h"

namespace {

class DirectoryDialogTest : public BrowserTest {
 protected:
  void SetUp() override {
    makeFile("C:\\MAIL\\NEWS.TXT");
    makeFile("D:\\ROOT.TXT");
    makeDir("D:\\ARCHIVE");
  }
  // Up reaches the directory line, Enter opens the dialog, "o" asks for a path.
  void lookUp(std::string_view typed) {
    keySource.add(keys({"Up", "Enter", "o"}));
    keySource.add(keys({typed}));
    keySource.add(keys({"Enter"}));
  }
};

TEST_F(DirectoryDialogTest, ShowsItsQuestionWithTheDirectoryLineInverted) {
  press({"Up", "Enter"});
  browse("C:\\MAIL\\");
  EXPECT_EQ(bottom(),
            " DIR up: [ENTER] - any other key to select other path            Exit: [ESC]");
  EXPECT_EQ(screen.invertedRows().back(), 25);
  EXPECT_TRUE(screen.cell(3, 2).inverted);

  press({"Up", "Enter", "o"});
  browse("C:\\MAIL\\");
  EXPECT_EQ(bottom(), " Other [d:][\\path\\][filename] to look up:");
}

TEST_F(DirectoryDialogTest, TypedAnswersListADirectoryOrAreHandedBack) {
  struct Case {
    const char* typed;
    const char* directory;  // the directory listed, or "" when the name is handed back
    const char* spec;
  };
  // A bare drive or a final backslash asks for a listing, and blanks round the answer are dropped
  // first. A name or pattern without that ending goes back to the caller as typed.
  const Case cases[] = {
      {"D:", "D:\\", "D:\\*.*"},
      {"D:\\", "D:\\", "D:\\*.*"},
      {"  D:\\ARCHIVE\\ ", "D:\\ARCHIVE\\", "D:\\ARCHIVE\\*.*"},
      {"", "C:\\MAIL\\", "C:\\MAIL\\*.*"},
      {"D:\\ROOT.TXT", "", "D:\\ROOT.TXT"},
      {"D:\\*.TXT", "", "D:\\*.TXT"},
      {"D:\\ARCHIVE", "", "D:\\ARCHIVE"},  // a directory without "\" is a name
  };
  for (const auto& c : cases) {
    // The marker shows whether a name was handed back: a listing must leave it alone.
    state.sourceName = "before";
    state.escapeRequested = 0;
    lookUp(c.typed);
    browse("C:\\MAIL\\");
    EXPECT_EQ(state.pathParts.spec, c.spec) << c.typed;
    EXPECT_EQ(state.escapeRequested, 0) << c.typed;
    if (*c.directory != '\0') {
      EXPECT_EQ(row(3), std::string(" Directory: ") + c.directory) << c.typed;
      EXPECT_EQ(state.sourceName, "before") << c.typed;
    } else {
      EXPECT_EQ(state.sourceName, c.spec) << c.typed;
    }
  }
}

TEST_F(DirectoryDialogTest, HostPathsAndDosPathsReachTheSameDirectory) {
  makeFile("C:\\home\\me\\mail\\INBOX");
  lookUp(host("C:\\home\\me\\mail") + "/");
  browse("C:\\MAIL\\");
  EXPECT_EQ(row(3), " Directory: C:\\home\\me\\mail\\");
  EXPECT_EQ(row(6).substr(0, 5), "INBOX");
  // Row 2 (the free space) may change meanwhile; every other row is the same.
  std::string hostScreen = screen.text().substr(screen.text().find('\n', 1));

  lookUp("C:\\home\\me\\mail\\");
  browse("C:\\MAIL\\");
  // Searching from index 1 passes over a line feed at index 0, so an empty first row is not taken
  // for the end of row 2.
  EXPECT_EQ(screen.text().substr(screen.text().find('\n', 1)), hostScreen);
}

TEST_F(DirectoryDialogTest, EnterGoesUpAndAtTheRootAsksAgain) {
  press({"Up", "Enter", "Enter"});
  browse("C:\\MAIL\\");
  EXPECT_EQ(row(3), " Directory: C:\\");
  EXPECT_EQ(state.pathParts.spec, "C:\\*.*");

  press({"Up", "Enter", "Enter"});
  browse("C:\\");
  EXPECT_EQ(row(3), " Directory: C:\\");
  EXPECT_NE(bottom().find("DIR up: [ENTER]"), std::string::npos);
}

TEST_F(DirectoryDialogTest, EscapeLeavesWithTheListedPattern) {
  press({"Up", "Enter", "Esc"});
  browse("C:\\MAIL\\NEWS.TXT");
  EXPECT_EQ(state.escapeRequested, 1);
  EXPECT_EQ(state.pathParts.spec, "C:\\MAIL\\*.*");
  // The question is drawn inverted, so leaving must switch inversion off again or later output
  // would inherit it.
  EXPECT_FALSE(console.screen().inverted);
}

TEST_F(DirectoryDialogTest, ADriveWithoutARootGivesAnEmptyListingToLeaveFrom) {
  // With no entry to stand on, Enter opens the dialog at once, without Up first.
  press({"Enter", "o", "D:\\", "Enter"});
  browse("Q:\\");
  EXPECT_EQ(row(3), " Directory: D:\\");
  EXPECT_EQ(row(4), "ARCHIVE       [DIR]");

  press({"Down", "Right"});
  browse("Q:");
  EXPECT_EQ(row(3), " Directory: Q:\\");
  EXPECT_EQ(row(2).find("  0  bytes free on Q:"), 0u);
  EXPECT_EQ(row(4), "");
}

}  // namespace
