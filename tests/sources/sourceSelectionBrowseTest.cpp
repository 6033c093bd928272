// Source selection with the directory browser: the listing it opens on,
// a picked file going on to the check, and Escape leading to the exit
// question.
#include "sources/sourceSelection.h"
#include "support/TestProgram.h"

namespace {

// Drives source selection by queued keys and checks what the screen shows at each stop: the
// directory listing, the format prompt or the exit question. Tests start at the source prompt or
// through the command line, and some go on from the phase where the last run stopped. State
// carries over between runs, so a directory once browsed is offered as the next source.
const char* const mailPrompt =
    " Source file: Mail/News format - [ENTER] to read, other key to toggle mode";

class SourceBrowseTest : public ProgramTest {
 protected:
  bool listed(const std::string& name) const {
    return screen.text().find(name) != std::string::npos;
  }
};

TEST_F(SourceBrowseTest, EnterAtTheEmptyPromptListsTheCurrentDirectory) {
  writeFile("C:\\WORK\\NOTES.TXT", "x");
  changeDir("C:\\WORK");
  state.browserLastPick = 3;
  press({"Enter"});
  runFrom(Phase::SourcePrompt);
  EXPECT_EQ(row(3), " Directory: C:\\WORK\\");
  EXPECT_TRUE(listed("NOTES.TXT"));
}

TEST_F(SourceBrowseTest, PickedFileIsCheckedAndOffersTheFormats) {
  writeFile("D:\\NEWS.TXT", "From: a\n\nbody\n");
  // The bare drive opens its listing, and the second Enter picks the file.
  press({"x", "D:", "Enter", "Enter"});
  runFrom(Phase::SourcePrompt);
  EXPECT_EQ(state.sourceName, "D:\\NEWS.TXT");
  EXPECT_EQ(row(24), " D:\\NEWS.TXT");
  EXPECT_EQ(bottom(), mailPrompt);
}

TEST_F(SourceBrowseTest, EscapeInTheBrowserAsksWhetherToLeave) {
  changeDir("C:\\WORK");
  press({"Enter", "Esc"});
  runFrom(Phase::SourcePrompt);
  EXPECT_EQ(bottom(), " [ESC] to exit MAVRINO, any other key to continue");
  // This run starts again at the source prompt; "x" answers the exit question and leads back
  // there.
  press({"Enter", "Esc", "x"});
  runFrom(Phase::SourcePrompt);
  EXPECT_FALSE(ended());
  EXPECT_EQ(bottom(), " Source: C:\\WORK\\*.*   [ENTER] - other key for new - [ESC]: exit");
  press({"Enter", "Esc", "Esc"});
  runFrom(program.phase);
  EXPECT_TRUE(ended());
}

TEST_F(SourceBrowseTest, WildcardSourceOnTheCommandLineListsItsWholeDirectory) {
  writeFile("C:\\MAIL\\A.TXT", "a");
  writeFile("C:\\MAIL\\B.DOC", "b");
  runMain({"C:\\MAIL\\*.TXT"});
  EXPECT_EQ(row(3), " Directory: C:\\MAIL\\");
  EXPECT_TRUE(listed("A.TXT"));
  // B.DOC does not match *.TXT, so its presence shows that the pattern does not filter the
  // listing.
  EXPECT_TRUE(listed("B.DOC"));
}

TEST_F(SourceBrowseTest, TypedHostAndDosPathsListTheSameDirectory) {
  makeDir("C:\\home\\me\\mail");
  for (const std::string& typed :
       {host("C:\\home\\me\\mail") + "/", std::string("C:\\home\\me\\mail\\")}) {
    press({"x", typed, "Enter"});
    runFrom(Phase::SourcePrompt);
    EXPECT_EQ(row(3), " Directory: C:\\home\\me\\mail\\") << typed;
    // Without clearing both, the second round would start with the first round's directory as its
    // source instead of an empty prompt.
    state.sourceName.clear();
    state.pathParts.spec.clear();
  }
}

TEST_F(SourceBrowseTest, EmptyFileFailsTheCheckAndItsDirectoryIsListed) {
  writeFile("C:\\MAIL\\EMPTY.TXT", "");
  writeFile("C:\\MAIL\\FULL.TXT", "x");
  press({"x"});  // after the reason on the bottom row
  runMain({"C:\\MAIL\\EMPTY.TXT"});
  // After the failed check the source is the file's directory with *.*, so Enter lists it.
  EXPECT_EQ(bottom(), " Source: C:\\MAIL\\*.*   [ENTER] - other key for new - [ESC]: exit");
  press({"Enter"});
  runFrom(program.phase);
  EXPECT_EQ(row(3), " Directory: C:\\MAIL\\");
  EXPECT_TRUE(listed("FULL.TXT"));
}

}  // namespace
