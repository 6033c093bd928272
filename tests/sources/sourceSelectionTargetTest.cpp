// The new-target prompt: drives, directories and files typed in DOS or in
// host form, and the errors for names that do not exist.
#include "sources/sourceSelection.h"
#include "support/TestProgram.h"

namespace {

class NewTargetTest : public ProgramTest {
 protected:
  // The base class has already set up the drives here, so files can be written before each test
  // body.
  NewTargetTest() {
    writeFile("C:\\MAIL\\NEWS.TXT", "From: a\n\nbody\n");
    makeDir("C:\\home\\me\\mail");
    makeDir("D:\\ARCHIVE");
  }
  // From the empty source prompt: another key, then the typed text.
  void typeTarget(const std::string& typed) {
    // What an earlier case left in the name or the spec would open the confirmation or the check
    // instead of the empty prompt. The "x" only opens the target prompt and is not part of the
    // answer.
    state.sourceName.clear();
    state.pathParts = PathParts{};
    press({"x", typed, "Enter"});
    runFrom(Phase::SourcePrompt);
  }
};

TEST_F(NewTargetTest, ShowsTheHintAndThePrompt) {
  // The keys end after "x", so the run stops with the prompt open and nothing typed.
  press({"x"});
  runFrom(Phase::SourcePrompt);
  EXPECT_EQ(row(24), " Input [d:]\\path\\[filename.ext] *WITH* trailing '\\' backslash !");
  EXPECT_TRUE(screen.hasInverted(24));
  EXPECT_EQ(bottom(), "  New Target:");
  EXPECT_FALSE(screen.hasInverted(25));
}

// What was typed and what the program holds afterwards; sourceName is compared only where the
// answer named a file.
struct TargetCase {
  std::string typed;
  Phase phase;
  std::string driveDir;
  std::string sourceName;
};

TEST_F(NewTargetTest, AnswersThatNameSomething) {
  // The relative answer me/mail/ is looked up from here.
  changeDir("C:\\home");
  std::string hostMail = host("C:\\home\\me\\mail");
  // A directory is found with or without its closing separator and always stored with a backslash.
  // Host paths come back in DOS form, blanks around the answer are dropped, and a name typed in
  // lower case finds the file but keeps its spelling.
  const TargetCase cases[] = {
      {"D:", Phase::Browse, "D:\\", ""},
      {"C:\\MAIL\\NEWS.TXT", Phase::FormatChoice, "C:\\MAIL\\", "C:\\MAIL\\NEWS.TXT"},
      {"c:\\mail\\news.txt", Phase::FormatChoice, "c:\\mail\\", "c:\\mail\\news.txt"},
      {"D:\\ARCHIVE", Phase::Browse, "D:\\ARCHIVE\\", ""},
      {"D:\\ARCHIVE\\", Phase::Browse, "D:\\ARCHIVE\\", ""},
      {"  D:\\ARCHIVE  ", Phase::Browse, "D:\\ARCHIVE\\", ""},
      {"C:\\home\\me\\mail\\", Phase::Browse, "C:\\home\\me\\mail\\", ""},
      {hostMail + "/", Phase::Browse, "C:\\home\\me\\mail\\", ""},
      {hostMail, Phase::Browse, "C:\\home\\me\\mail\\", ""},
      {"me/mail/", Phase::Browse, "C:\\home\\me\\mail\\", ""},
      {"C:\\", Phase::Browse, "C:\\", ""},
  };
  for (const auto& c : cases) {
    typeTarget(c.typed);
    EXPECT_EQ(program.phase, c.phase) << c.typed;
    EXPECT_EQ(state.pathParts.driveDir, c.driveDir) << c.typed;
    // What a browse leaves in sourceName is the browser's business.
    if (c.phase != Phase::Browse) {
      EXPECT_EQ(state.sourceName, c.sourceName) << c.typed;
    }
  }
  // Beeps add up over the whole test, so this one check covers all the cases.
  EXPECT_TRUE(beeps().empty());
}

TEST_F(NewTargetTest, EmptyAnswerBrowsesTheDirectorySplitLast) {
  for (const char* typed : {"", "   "}) {
    // Set again for each answer, because the browse before it may have moved the directory. An
    // answer of blanks only counts as empty.
    state.pathParts.driveDir = "D:\\ARCHIVE\\";
    press({"x", typed, "Enter"});
    runFrom(Phase::SourcePrompt);
    EXPECT_EQ(program.phase, Phase::Browse) << '"' << typed << '"';
    EXPECT_EQ(state.pathParts.driveDir, "D:\\ARCHIVE\\") << '"' << typed << '"';
  }
}

TEST_F(NewTargetTest, UnknownNamesBeepAndAskAgain) {
  // A closing backslash asks for a directory only, so even the existing NEWS.TXT is refused when
  // one follows it, and the message then speaks of a path alone.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\NOPE", " C:\\NOPE - no File or Path with that name !"},
      {"C:\\NOPE\\", " C:\\NOPE\\ - no Path with that name !"},
      {"C:\\MAIL\\NEWS.TXT\\", " C:\\MAIL\\NEWS.TXT\\ - no Path with that name !"},
  };
  std::size_t beepsBefore = 0;
  for (const auto& [typed, shown] : cases) {
    typeTarget(typed);
    EXPECT_EQ(bottom(), shown);
    EXPECT_FALSE(screen.hasInverted(25));
    // Exactly one new beep per case. ASSERT leaves the test on failure, so back() is not reached
    // with an empty list.
    ASSERT_EQ(beeps().size(), beepsBefore + 1) << typed;
    EXPECT_EQ(beeps().back(), 800);
    beepsBefore = beeps().size();
  }
  // A key after the error, and the prompt takes a new answer.
  press({"x", "C:\\NOPE", "Enter", "x", "D:", "Enter"});
  runFrom(Phase::SourcePrompt);
  EXPECT_EQ(program.phase, Phase::Browse);
  EXPECT_EQ(state.pathParts.driveDir, "D:\\");
}

}  // namespace

namespace {

// A mail folder typed without the closing backslash is read as a source;
// with it, it is listed like any directory.
TEST_F(NewTargetTest, AMailFolderNamedIsReadAndWithABackslashListed) {
  writeFile("D:\\BOX\\cur\\1710000000.A.x:2,S", "From: a\nSubject: s\n\nbody\n");
  makeDir("D:\\BOX\\new");
  typeTarget("D:\\BOX");
  EXPECT_EQ(program.phase, Phase::FormatChoice);
  EXPECT_EQ(state.sourceName, "D:\\BOX");
  typeTarget("D:\\BOX\\");
  EXPECT_EQ(program.phase, Phase::Browse);
  EXPECT_EQ(state.pathParts.driveDir, "D:\\BOX\\");
}

}  // namespace
