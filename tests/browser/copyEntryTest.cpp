/*
 * Drives the browser's copy command by keys and checks the prompt rows, the beeps and the files on
 * disk. F4 opens the prompt, Enter takes the target and shows the Ok question, and a second Enter
 * copies, or first asks when the target file exists. The target stays in `browserCopyTarget`
 * between calls of `browse`, so later steps of a test build on earlier ones.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "BrowserTest.h"

namespace {

class CopyEntryTest : public BrowserTest {
 protected:
  void SetUp() override {
    writeFile("D:\\NEWS.TXT", "news\r\n");
    // An old date makes the later comparison meaningful: a copy stamped with the current time
    // would differ.
    setDate("D:\\NEWS.TXT", 2001, 2, 3);
  }
  std::filesystem::file_time_type mtime(std::string_view dos) const {
    return std::filesystem::last_write_time(host(dos));
  }
  // The prompt of the copy command is on the two bottom rows.
  bool copyPromptShown() const { return row(24).find("[TAB]:PATHLIST.MVR") == 1; }
};

TEST_F(CopyEntryTest, AnEmptyTargetProposesTheListedDirectoryAndRefusesACopyOntoItself) {
  press({"F4"});
  browse("D:\\");
  EXPECT_EQ(row(24), " [TAB]:PATHLIST.MVR  [+]:Add to List  [<--]:Edit  [SP]:Input  [ENTER]:ok  [ESC]");
  EXPECT_EQ(bottom(), " Copy to: D:\\[+NEWS.TXT]");
  EXPECT_EQ(state.browserCopyTarget, "D:\\");

  press({"F4", "Enter"});
  browse("D:\\");
  EXPECT_EQ(bottom().substr(0, 21), " Copy to: D:\\NEWS.TXT");
  EXPECT_EQ(bottom().substr(64), "Ok: [ENTER]");

  press({"F4", "Enter", "Enter"});
  browse("D:\\");
  EXPECT_EQ(bottom().substr(64), "Overwrite ? [y]");
  EXPECT_EQ(beeps(), std::vector<int>{800});

  // Even "y" must not copy the file onto itself; its contents have to survive and the prompt comes
  // back.
  press({"F4", "Enter", "Enter", "y"});
  browse("D:\\");
  EXPECT_EQ(beeps().size(), 3u);  // the question, then the refusal
  EXPECT_TRUE(copyPromptShown());
  EXPECT_EQ(readFile("D:\\NEWS.TXT"), "news\r\n");
}

TEST_F(CopyEntryTest, ACopyHasTheSameBytesAndDateAndTheTargetIsKept) {
  // Space starts the input of a new target. The first Enter ends the input, the second takes the
  // target and the third confirms it.
  press({"F4", "Space", "C:", "Enter", "Enter", "Enter"});  // a drive: the name is added
  browse("D:\\");
  EXPECT_EQ(readFile("C:\\NEWS.TXT"), "news\r\n");
  EXPECT_EQ(mtime("C:\\NEWS.TXT"), mtime("D:\\NEWS.TXT"));
  EXPECT_EQ(row(24).substr(0, 8), " F4:copy");
  // The target is kept as typed, without the file name that was added for the copy.
  EXPECT_EQ(state.browserCopyTarget, "C:");

  makeDir("C:\\BACKUP");
  press({"F4", "Space", host("C:\\BACKUP") + "/", "Enter"});  // a host path becomes its DOS form
  browse("D:\\");
  EXPECT_EQ(bottom(), " Copy to: C:\\BACKUP\\[+NEWS.TXT]");
  press({"F4", "Enter", "Enter"});
  browse("D:\\");
  EXPECT_EQ(readFile("C:\\BACKUP\\NEWS.TXT"), "news\r\n");
}

TEST_F(CopyEntryTest, OtherKeysAtOkReturnToThePromptAndBeepForAFileTarget) {
  press({"F4", "Enter", "x"});
  browse("D:\\");
  EXPECT_TRUE(copyPromptShown());
  EXPECT_TRUE(beeps().empty());

  // Here the target names a file rather than a directory, and leaving the Ok question beeps.
  press({"F4", "Space", "D:\\COPY.TXT", "Enter", "Enter", "F1"});
  browse("D:\\");
  EXPECT_TRUE(copyPromptShown());
  EXPECT_EQ(beeps(), std::vector<int>{800});
  EXPECT_FALSE(exists("D:\\COPY.TXT"));

  press({"F4", "Enter", "Enter"});  // the file target stays
  browse("D:\\");
  EXPECT_EQ(readFile("D:\\COPY.TXT"), "news\r\n");
}

// Only "y" at the question overwrites; any other answer keeps the target.
TEST_F(CopyEntryTest, AnExistingTargetIsOverwrittenOnlyOnY) {
  writeFile("C:\\OLD.TXT", "old");
  // Each answer takes two runs: the first stops at the question to check that it is asked, the
  // second goes through with the answer. The target is set afresh each time, so no answer depends
  // on the one before.
  auto copyAnswering = [&](const char* answer) {
    state.browserCopyTarget = "C:\\OLD.TXT";
    press({"F4", "Enter", "Enter"});
    browse("D:\\");
    EXPECT_EQ(bottom().substr(64), "Overwrite ? [y]");
    press({"F4", "Enter", "Enter", answer});
    browse("D:\\");
  };
  // Enter is among the refusals: confirming at Ok does not carry over to the overwrite question.
  for (const char* answer : {"n", "x", "Enter", "Esc", "F1", "Space"}) {
    copyAnswering(answer);
    EXPECT_EQ(readFile("C:\\OLD.TXT"), "old") << answer;
  }
  copyAnswering("y");
  EXPECT_EQ(readFile("C:\\OLD.TXT"), "news\r\n");
}

TEST_F(CopyEntryTest, AFailedCopyBeepsAndLeavesTheSource) {
  press({"F4", "Space", "D:\\MISSING\\", "Enter", "Enter", "Enter"});
  browse("D:\\");
  EXPECT_EQ(beeps(), std::vector<int>{800});
  EXPECT_TRUE(copyPromptShown());
  EXPECT_EQ(readFile("D:\\NEWS.TXT"), "news\r\n");
}

TEST_F(CopyEntryTest, ACopyWithoutPermissionBeepsAndLeavesTheSource) {
  makeDir("D:\\LOCKED");
  // Read and execute without write: the directory can be entered, but no file can be created in
  // it.
  std::filesystem::permissions(host("D:\\LOCKED"), std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::owner_exec);
  // A superuser may write despite the permission bits, and then the copy could not fail as the
  // test needs.
  if (::access(host("D:\\LOCKED").c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not bind here";
  press({"F4", "Space", "D:\\LOCKED\\", "Enter", "Enter", "Enter"});
  browse("D:\\");
  EXPECT_EQ(beeps(), std::vector<int>{800});
  EXPECT_FALSE(exists("D:\\LOCKED\\NEWS.TXT"));
  EXPECT_EQ(readFile("D:\\NEWS.TXT"), "news\r\n");
}

TEST_F(CopyEntryTest, NeverWritesOntoAFifoOrADirectory) {
  // Opening a FIFO for writing normally blocks until a reader comes, so the target's type has to
  // be known before it is opened.
  ASSERT_EQ(::mkfifo(host("D:\\PIPE").c_str(), 0600), 0);
  makeDir("D:\\DIR");
  for (const char* target : {"D:\\PIPE", "D:\\DIR"}) {
    press({"F4", "Space", target, "Enter", "Enter", "Enter"});
    browse("D:\\");  // would hang on opening the FIFO
    EXPECT_TRUE(copyPromptShown()) << target;
  }
  EXPECT_EQ(beeps().size(), 2u);
}

// Keys the prompt does not know act like Escape: the browser's own key rows return.
TEST_F(CopyEntryTest, EscapeAndUnknownKeysEndTheCommand) {
  for (const char* k : {"Esc", "q", "Down"}) {
    press({"F4", k});
    browse("D:\\");
    EXPECT_EQ(row(24).substr(0, 8), " F4:copy") << k;
    EXPECT_EQ(bottom().substr(0, 13), " F1: Header: ") << k;
  }
}

TEST_F(CopyEntryTest, NamesOfEveryKindAreCopiedAsThatFile) {
  // Quotes, $( ), backticks, & and ; have a meaning to a shell. The copy must take them as plain
  // characters of the name.
  const std::string name = "it's a \"$(x)\" & `y`;.txt";
  writeFile("C:\\ODD\\" + name, "odd");
  state.browserCopyTarget = "D:\\";
  press({"Down", "Down", "F4", "Enter", "Enter"});  // past "." and ".."
  browse("C:\\ODD\\");
  EXPECT_EQ(readFile("D:\\" + name), "odd");
}

}  // namespace
