// `mavrino --index FILE`: the index lines on standard output, no terminal.
#include "sources/readSource.h"
#include "support/TestProgram.h"

namespace {

// Runs the index command inside the test with both output streams captured, then compares the exit
// status, the index lines and the error text. The index method leaves the captured text in out and
// err, and each call overwrites them, so a test must check one run before it starts the next.
class IndexCommandTest : public ProgramTest {
 protected:
  int index(const std::vector<std::string>& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = runIndexCommand(args);
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    return status;
  }
  std::string out, err;
};

TEST_F(IndexCommandTest, PrintsOneLinePerItem) {
  writeFile("C:\\NEWS.TXT", fixture("reader-news3.txt"));
  EXPECT_EQ(index({"--index", host("C:\\NEWS.TXT")}), 0);
  // Senders longer than 20 characters are cut, as in "Alice Archer <alice@", so the subjects line
  // up.
  EXPECT_EQ(out,
            "  1. 03 Jun 2024  Alice Archer <alice@  First news item\n"
            "  2. 04 Jun 2024  Bob Baker <bob@examp  Second item\n"
            "  3. 05 Jun 2024  Carol <carol@example  Third item\n");
  EXPECT_EQ(err, "");
}

TEST_F(IndexCommandTest, PoorFormatSwitchSplitsByHeaders) {
  writeFile("C:\\MAIL.TXT", fixture("reader-poor3.txt"));
  for (std::string flag : {"/m", "-M"}) {
    EXPECT_EQ(index({"--index", flag, host("C:\\MAIL.TXT")}), 0);
    // An item takes one line, so three newlines mean three items.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << flag;
    EXPECT_NE(out.find("  3. 08 Jun 2024  cid@example.com       Poor three\n"), std::string::npos);
  }
}

TEST_F(IndexCommandTest, MissingOrUnreadableFileIsAnError) {
  makeDir("C:\\DIR");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The last case names a directory as well, yet it must give the argument message.
  for (const Case& c : {Case{{"--index", host("C:\\NONE.TXT")}, "no such file"},
                        Case{{"--index", host("C:\\DIR")}, "is a directory"},
                        // Opens as a regular file, but every read of it fails.
                        Case{{"--index", "/proc/self/mem"}, "cannot be read"},
                        Case{{"--index"}, "no file named"},
                        Case{{"--index", "/x", host("C:\\DIR")}, "unexpected argument"}}) {
    EXPECT_EQ(index(c.args), 1);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

}  // namespace
