// The source prompt in each state of (sourceName, pathParts.spec), the
// exit question and the check.
#include <sys/stat.h>

#include "sources/sourceSelection.h"
#include "support/TestProgram.h"

namespace {

// The bottom row once the check has accepted a readable file. Both ways to the check, direct and
// through the confirmation, are compared with it.
const char* const mailPrompt =
    " Source file: Mail/News format - [ENTER] to read, other key to toggle mode";

// The bottom row that asks to confirm a source: "[ENTER]" at column 71.
std::string confirmRow(const std::string& name) {
  // The name may have at most 61 characters: with the 9 of " Source: " that fills the 70 before
  // "[ENTER]", and a longer one would make the unsigned padding count wrap. For C:\MAIL\NEWS.TXT
  // the text has 25 characters, so 45 blanks follow.
  std::string text = " Source: " + name;
  return text + std::string(70 - text.size(), ' ') + "[ENTER]";
}

class SourcePromptTest : public ProgramTest {};

TEST_F(SourcePromptTest, NoSourceOffersTheDirectorySplitLast) {
  runFrom(Phase::SourcePrompt);
  EXPECT_EQ(bottom(), " Source: *.*   [ENTER] - other key for new - [ESC]: exit");
  EXPECT_TRUE(screen.hasInverted(25));

  // These 28 characters are too many for the row: it keeps the first 20, up to KLMNOP, with ".."
  // before them and "*.*" after them.
  state.pathParts.driveDir = "C:\\ABCDEFGHIJ\\KLMNOPQRST\\UV\\";
  runFrom(Phase::SourcePrompt);
  EXPECT_EQ(bottom(),
            " Source: ..C:\\ABCDEFGHIJ\\KLMNOP*.*   [ENTER] - other key for new - [ESC]: exit");
}

TEST_F(SourcePromptTest, EscapeAtTheEmptySourcePromptEnds) {
  press({"Esc"});
  runFrom(Phase::SourcePrompt);
  EXPECT_TRUE(ended());
}

TEST_F(SourcePromptTest, SourceWithoutPendingNameGoesStraightToTheCheck) {
  writeFile("C:\\MAIL\\NEWS.TXT", "From: a\n\nbody\n");
  // The spec stays empty, which is what skips the confirmation. With no keys queued, the run stops
  // at the next key wait and leaves that prompt on the screen.
  state.sourceName = "C:\\MAIL\\NEWS.TXT";
  runFrom(Phase::SourcePrompt);
  EXPECT_EQ(row(24), " C:\\MAIL\\NEWS.TXT");
  EXPECT_TRUE(screen.hasInverted(24));
  EXPECT_EQ(bottom(), mailPrompt);
}

TEST_F(SourcePromptTest, SourceWithPendingNameAsksToConfirm) {
  writeFile("C:\\MAIL\\NEWS.TXT", "x");
  state.sourceName = "C:\\MAIL\\NEWS.TXT";
  state.pathParts.spec = "NEWS.TXT";
  runFrom(Phase::SourcePrompt);
  EXPECT_EQ(bottom(), confirmRow("C:\\MAIL\\NEWS.TXT"));

  // The first run was cut off at its key wait, so the phase is started again with the answer
  // queued. Enter also clears the spec, so the same name is not asked about twice.
  press({"Enter"});
  runFrom(Phase::SourcePrompt);
  EXPECT_EQ(bottom(), mailPrompt);
  EXPECT_EQ(state.pathParts.driveDir, "C:\\MAIL\\");
  EXPECT_EQ(state.pathParts.spec, "");
  EXPECT_EQ(state.sourceName, "C:\\MAIL\\NEWS.TXT");
}

TEST_F(SourcePromptTest, OtherKeyAtTheConfirmationBrowsesTheDirectorySplitLast) {
  state.sourceName = "C:\\MAIL\\NEWS.TXT";
  state.pathParts.spec = "NEWS.TXT";
  // Unlike the directory of sourceName on purpose, so that the last check shows which of the two
  // is browsed.
  state.pathParts.driveDir = "D:\\OLD\\";
  makeDir("D:\\OLD");
  press({"x"});
  runFrom(Phase::SourcePrompt);
  EXPECT_EQ(program.phase, Phase::Browse);
  EXPECT_EQ(state.pathParts.driveDir, "D:\\OLD\\");
}

TEST_F(SourcePromptTest, EscapeAtTheConfirmationAsksWhetherToLeave) {
  state.sourceName = "C:\\MAIL\\NEWS.TXT";
  state.pathParts.spec = "NEWS.TXT";
  state.pathParts.driveDir = "C:\\MAIL\\";
  press({"Esc"});
  runFrom(Phase::SourcePrompt);
  EXPECT_EQ(bottom(), " [ESC] to exit MAVRINO, any other key to continue");

  // Each run enters the phase anew, so the first Esc is pressed again before the answer to the
  // exit question. Any other key there turns the source into driveDir plus "*.*" and asks for
  // confirmation of that.
  press({"Esc", "x"});
  runFrom(Phase::SourcePrompt);
  EXPECT_FALSE(ended());
  EXPECT_EQ(state.sourceName, "C:\\MAIL\\*.*");
  EXPECT_EQ(bottom(), confirmRow("C:\\MAIL\\*.*"));

  press({"Esc", "Esc"});
  runFrom(Phase::SourcePrompt);
  EXPECT_TRUE(ended());
}

TEST_F(SourcePromptTest, LongSourceNameShowsItsTail) {
  // The name has 82 characters. After the 11 of " Source: .." the row has room for its last 58 and
  // a blank, which keeps "[ENTER]" at column 71.
  std::string name = "C:\\" + std::string(70, 'D') + "\\NEWS.TXT";
  state.sourceName = name;
  state.pathParts.spec = "NEWS.TXT";
  runFrom(Phase::SourcePrompt);
  EXPECT_EQ(bottom().substr(0, 11), " Source: ..");
  EXPECT_EQ(bottom().substr(57), "DDD\\NEWS.TXT [ENTER]");
}

class SourceCheckTest : public ProgramTest {};

// A name that is not a readable file with at least one byte is offered
// for browsing: a directory itself, anything else in its directory.
// A named source that cannot be read says why (with a beep, waiting for a
// key) and is then offered for browsing; a directory is browsed at once.
TEST_F(SourceCheckTest, FailedCheckSaysWhyAndOffersADirectoryToBrowse) {
  writeFile("C:\\MAIL\\EMPTY.TXT", "");
  writeFile("C:\\MAIL\\SECRET.TXT", "x");
  makeDir("C:\\MAIL\\OLD");
  ASSERT_EQ(::mkfifo(host("C:\\MAIL\\PIPE").c_str(), 0600), 0);
  struct Case {
    const char* name;
    const char* dir;
    const char* why;  // empty: no message
  };
  const Case cases[] = {
      {"C:\\MAIL\\EMPTY.TXT", "C:\\MAIL\\", "an empty file"},
      {"C:\\MAIL\\MISSING.TXT", "C:\\MAIL\\", "no such file"},
      {"C:\\MAIL\\PIPE", "C:\\MAIL\\", "not a regular file"},
      {"C:\\MAIL\\OLD", "C:\\MAIL\\OLD\\", ""},
      {"C:\\MAIL\\OLD\\", "C:\\MAIL\\OLD\\", ""},
      {"D:", "D:\\", ""},
  };
  for (const Case& c : cases) {
    state.sourceName = c.name;
    state.seriesFileNo = 3;
    state.seriesKind = 1;
    if (*c.why != '\0') {
      const std::size_t beepsBefore = beeps().size();
      runFrom(Phase::Check);  // no key: it waits at the message
      EXPECT_EQ(bottom(), " " + std::string(c.name) + ": " + c.why + "  [any key]");
      EXPECT_GT(beeps().size(), beepsBefore) << c.name;
      state.sourceName = c.name;
      press({"x"});
    }
    runFrom(Phase::Check);
    EXPECT_EQ(state.pathParts.spec, std::string(c.dir) + "*.*") << c.name;
    EXPECT_EQ(state.sourceName, "") << c.name;
    EXPECT_EQ(state.seriesFileNo, 0) << c.name;
    EXPECT_EQ(state.seriesKind, 0) << c.name;
    EXPECT_EQ(bottom(),
              " Source: " + std::string(c.dir) + "*.*   [ENTER] - other key for new - [ESC]: exit")
        << c.name;
  }
  // Unreadable to the user (root reads everything).
  if (::geteuid() != 0) {
    ::chmod(host("C:\\MAIL\\SECRET.TXT").c_str(), 0);
    state.sourceName = "C:\\MAIL\\SECRET.TXT";
    runFrom(Phase::Check);
    EXPECT_EQ(bottom(), " C:\\MAIL\\SECRET.TXT: no permission to read  [any key]");
  }
}

}  // namespace
