// An mbox in the real binary: encoded subject, a quoted-printable latin-1
// body and an attachment saved with Enter.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "PtySession.h"

namespace {

const std::string mbox =
    "From ann@example.org Mon Mar  4 10:00:00 2024\n"
    "From: Ann <ann@example.org>\n"
    "Subject: =?iso-8859-1?q?D=E9j=E0_vu?=\n"
    "Date: Mon, 04 Mar 2024 10:00:00 +0000\n"
    "MIME-Version: 1.0\n"
    "Content-Type: multipart/mixed; boundary=\"b1\"\n"
    "\n"
    "--b1\n"
    "Content-Type: text/plain; charset=iso-8859-1\n"
    "Content-Transfer-Encoding: quoted-printable\n"
    "\n"
    "Il est l=E0.\n"
    "--b1\n"
    "Content-Type: application/octet-stream; name=\"data.bin\"\n"
    "Content-Disposition: attachment; filename=\"data.bin\"\n"
    "Content-Transfer-Encoding: base64\n"
    "\n"
    "AAECAwQF/w==\n"
    "--b1--\n"
    "\n"
    "From bob@example.org Tue Mar  5 10:00:00 2024\n"
    "From: Bob <bob@example.org>\n"
    "Subject: Second\n"
    "Date: Tue, 05 Mar 2024 10:00:00 +0000\n"
    "\n"
    "From here on, a body line.\n";

TEST(MailBoxE2E, DecodedHeaderBodyIndexAndSavedAttachment) {
  ScratchDir dir;
  dir.write("box.mbox", mbox);
  PtySession s({.args = {"box.mbox"}, .env = {}, .cwd = dir.path()});
  ASSERT_TRUE(s.waitFor("Source file:")) << s.screenText();
  s.key("Enter");
  // The last body line starts with "From " but is no separator; taken as one, it would make the
  // count 3.
  ASSERT_TRUE(s.waitFor("Msg.# 1  of 2")) << s.screenText();
  // In the encoded word =E9 is é, =E0 is à and the underscore stands for a blank.
  EXPECT_EQ(s.row(4), "Subject: Déjà vu");
  EXPECT_EQ(s.row(6), "Il est là.");
  // The base64 text has 12 characters, 2 of them padding: 12 / 4 * 3 - 2 = 7 bytes.
  EXPECT_EQ(s.row(8), "[Attachment 2: data.bin, application/octet-stream, 7 B  (Enter: save)]");
  s.key("F6");
  ASSERT_TRUE(s.waitFor("Index Mail/News")) << s.screenText();
  // The sender is cut after 20 characters, which drops the closing bracket, and two blanks follow
  // before the subject.
  EXPECT_NE(s.screenText().find("Ann <ann@example.org  Déjà vu"), std::string::npos)
      << s.screenText();
  EXPECT_NE(s.screenText().find("Bob <bob@example.org  Second"), std::string::npos);
  s.key("Esc");
  ASSERT_TRUE(s.waitFor("Msg.# 1  of 2")) << s.screenText();
  // Seven presses bring the cursor from row 1 down to row 8, the attachment's line, where Enter
  // saves instead of acting on the message text.
  for (int r = 1; r < 8; ++r) s.key("End");
  s.key("Enter");
  ASSERT_TRUE(s.waitFor("Save to: ")) << s.screenText();
  s.key("Enter");
  ASSERT_TRUE(s.waitFor("Saved 7 B")) << s.screenText();
  // The length is given because the data starts with a NUL, which would otherwise end the string
  // at once.
  EXPECT_EQ(dir.read("data.bin"), std::string("\x00\x01\x02\x03\x04\x05\xff", 7));
  s.signal(SIGTERM);
  s.waitExit();
}

}  // namespace

// GMime, GLib, Gumbo and the decompressors are loaded only when a file or a
// search needs them. With libraries by their names that cannot be loaded, a
// plain text file still reads, and a mail or a gzip file ends the program
// with a message naming the library on a restored terminal.
TEST(MailBoxE2E, WithoutALoadedLibraryTextReadsAndTheFileNeedingItEndsWithAMessage) {
  ScratchDir dir;
  dir.write("lib/libgmime-3.0.so.0", "");
  dir.write("lib/libz.so.1", "");
  dir.write("lib/libglib-2.0.so.0", "");
  dir.write("lib/libgumbo.so.1", "");
  dir.write("plain.txt", "Only plain words here.\n");
  dir.write("box.mbox", mbox);
  dir.write("text.gz", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10));
  const std::map<std::string, std::string> env{{"LD_LIBRARY_PATH", dir.path() + "/lib"}};
  {
    PtySession s({.args = {"plain.txt"}, .env = env, .cwd = dir.path()});
    ASSERT_TRUE(s.waitFor("Source file:")) << s.screenText();
    s.key("Enter");
    ASSERT_TRUE(s.waitFor("Only plain words here.")) << s.screenText();
    EXPECT_FALSE(s.waitExit(std::chrono::milliseconds(200))) << s.screenText();
  }
  const std::pair<std::string, std::string> cases[] = {
      {"box.mbox", "cannot read MIME mail without the library libgmime-3.0.so.0"},
      {"text.gz", "cannot read a gzip file without the library libz.so.1"},
  };
  for (const auto& [file, message] : cases) {
    PtySession s({.args = {file}, .env = env, .cwd = dir.path()});
    ASSERT_TRUE(s.waitFor("Source file:")) << s.screenText();
    s.key("Enter");
    EXPECT_EQ(s.waitExit(), 1) << file << s.screenText();
    EXPECT_TRUE(s.terminalRestored()) << file;
    EXPECT_NE(s.screenText().find(message), std::string::npos) << file << s.screenText();
  }
}
