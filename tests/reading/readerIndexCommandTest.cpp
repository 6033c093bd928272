// `mavrino --index FILE`: the index lines on standard output, no terminal.
#include <cstdlib>

#include "reading/readSource.h"
#include "support/TestProgram.h"

namespace {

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
  EXPECT_EQ(out,
            "  1. 03 Jun 2024  Alice Archer <alice@  First news item\n"
            "  2. 04 Jun 2024  Bob Baker <bob@examp  Second item\n"
            "  3. 05 Jun 2024  Carol <carol@example  Third item\n");
  EXPECT_EQ(err, "");
}

// The lines of a long index are made in runs on several threads: printed
// in order, each once, the last item's too.
TEST_F(IndexCommandTest, ALongIndexIsPrintedInItemOrder) {
  std::string news, expected;
  const int items = 300007;
  for (int m = 1; m <= items; ++m) {
    news += "Subject: s" + std::to_string(m) + "\n.\n";
    std::string number = std::to_string(m);
    expected += std::string(6 - number.size(), ' ') + number + "." + std::string(36, ' ') + "s" +
                number + "\n";
  }
  writeFile("C:\\NEWS.TXT", news);
  EXPECT_EQ(index({"--index", host("C:\\NEWS.TXT")}), 0);
  EXPECT_EQ(out.size(), expected.size());
  EXPECT_TRUE(out == expected);
}

TEST_F(IndexCommandTest, PoorFormatSwitchSplitsByHeaders) {
  writeFile("C:\\MAIL.TXT", fixture("reader-poor3.txt"));
  for (std::string flag : {"/m", "-M"}) {
    EXPECT_EQ(index({"--index", flag, host("C:\\MAIL.TXT")}), 0);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << flag;
    EXPECT_NE(out.find("  3. 08 Jun 2024  cid@example.com       Poor three\n"), std::string::npos);
  }
}

// Escape sequences in headers would retitle the terminal or write the
// clipboard; an 8-bit byte such as 0x9B is a CSI to some terminals.
TEST_F(IndexCommandTest, ControlCharactersOfTheFileNeverReachTheOutput) {
  writeFile("C:\\EVIL.TXT",
            "From: \x1b]2;OWNED\x07 <e@x>\nSubject: \x1b]52;c;SGVsbG8=\x07 and more words "
            "to pass the subject's cut\nDate: 3 Jun 2024\n\nbody\n.\n"
            "From: b\nSubject: caf\xc3\xa9\xc2\x9d \x1b[2J\nDate: 4 Jun 2024\n\nbody\n.\n"
            "From: c\nSubject: box \xcd\xbb \x9b\x31m\nDate: 5 Jun 2024\n\nbody\n.\n");
  EXPECT_EQ(index({"--index", host("C:\\EVIL.TXT")}), 0);
  for (unsigned char c : out) EXPECT_TRUE(c >= 32 || c == '\n') << static_cast<int>(c);
  EXPECT_EQ(out.find("\xc2\x9d"), std::string::npos);  // C1 control of UTF-8 text
  EXPECT_EQ(out.find("\x9b"), std::string::npos);
  EXPECT_NE(out.find("←]2;OWNED•"), std::string::npos) << out;
  EXPECT_NE(out.find("café? ←[2J"), std::string::npos) << out;
  EXPECT_NE(out.find("box ═╗ ¢1m"), std::string::npos) << out;  // code page 437 as UTF-8
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3);

  EXPECT_EQ(index({"--index", host("C:\\NO\x1b]2;X\x07NE")}), 1);
  for (unsigned char c : err) EXPECT_TRUE(c >= 32 || c == '\n') << static_cast<int>(c);
}

// Bidi overrides and zero-width characters would make a line read as
// something else; a joiner inside an emoji sequence is kept.
TEST_F(IndexCommandTest, InvisibleFormatCharactersAreLeftOut) {
  writeFile("C:\\BIDI.TXT",
            "From: invoice\u202Efdp.exe <e@x>\nSubject: pay\u200Bpal \u2066x\u2069 "
            "\U0001F468\u200D\U0001F469 a\u200Db\u061C\nDate: 3 Jun 2024\n\nbody\n.\n");
  EXPECT_EQ(index({"--index", host("C:\\BIDI.TXT")}), 0);
  for (const char* hidden : {"\u202E", "\u200B", "\u2066", "\u2069", "\u061C", "a\u200Db"})
    EXPECT_EQ(out.find(hidden), std::string::npos) << hidden;
  EXPECT_NE(out.find("invoicefdp.exe"), std::string::npos) << out;
  EXPECT_NE(out.find("paypal x"), std::string::npos) << out;
  EXPECT_NE(out.find("\U0001F468\u200D\U0001F469 ab"), std::string::npos) << out;
}

// Messages keep their line ends; the charset name from the environment is
// filtered like any text.
TEST_F(IndexCommandTest, MessagesEndTheirLinesAndFilterTheCharsetName) {
  EXPECT_EQ(index({"--index"}), 1);
  EXPECT_EQ(err, "mavrino: no file named\nusage: mavrino --index [/m] FILE\n");
  writeFile("C:\\ONE.TXT", "From: a\nSubject: s\n\nbody\n.\n");
  ::setenv("MAVRINO_CHARSET", "bad\x1b]2;TITLE\x07\u202Ename", 1);
  int status = index({"--index", host("C:\\ONE.TXT")});
  ::unsetenv("MAVRINO_CHARSET");
  EXPECT_EQ(status, 0);
  ASSERT_FALSE(err.empty());
  for (unsigned char c : err) EXPECT_TRUE(c >= 32 || c == '\n') << static_cast<int>(c);
  EXPECT_EQ(err.find("\u202E"), std::string::npos) << err;
  EXPECT_EQ(err.back(), '\n');
}

TEST_F(IndexCommandTest, MissingOrUnreadableFileIsAnError) {
  makeDir("C:\\DIR");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  for (const Case& c :
       {Case{{"--index", host("C:\\NONE.TXT")}, "no such file"},
        Case{{"--index", host("C:\\DIR")}, "is a directory"},
        // Opens as a regular file, but every read of it fails.
        Case{{"--index", "/proc/self/mem"}, "cannot be read"}, Case{{"--index"}, "no file named"},
        Case{{"--index", "/x", host("C:\\DIR")}, "unexpected argument"}}) {
    EXPECT_EQ(index(c.args), 1);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

}  // namespace
