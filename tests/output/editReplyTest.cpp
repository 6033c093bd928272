// F5: the reply job through a real editor command (a script that adds a line
// to the file it gets), and the job that edits the target itself.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/namespaces.h"
#include "output/OutputTest.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

namespace fsys = std::filesystem;

class EditReplyTest : public OutputTest {
 protected:
  EditReplyTest() {
    writeFile("C:\\BIN\\EDIT.SH", "printf '%s\\n' \"$#\" \"$1\" > " + shellQuote(host("C:\\ARGS")) +
                                      "\n" + "stat -c %a \"$1\" 2>/dev/null > " +
                                      shellQuote(host("C:\\MODE")) + "\n" +
                                      "cat \"$1\" 2>/dev/null > " + shellQuote(host("C:\\SEEN")) +
                                      "\n" + "printf 'added by the editor\\n' >> \"$1\"\n");
    state.editorCommand = "sh " + shellQuote(host("C:\\BIN\\EDIT.SH"));
  }
  // The file name the editor was given, as its only argument.
  std::string editedFile() { return readFile("C:\\ARGS"); }
  static std::string withLf(std::string text) {
    std::erase(text, '\r');
    return text;
  }
  static constexpr const char* temp = "C:\\mvr-temp.$$$";
};

TEST_F(EditReplyTest, WholeItemIsEditedAndAppendedToTheTarget) {
  writeFile("C:\\Mailfile.###", "old mail\n");
  showMail("Right F5");
  EXPECT_EQ(bottom(),
            " EDIT/COPY marked lines or whole item: [ENTER] - Edit TARGET file: [other key]");
  type("F5 Enter");
  EXPECT_EQ(editedFile(), "1\n" + host(temp) + "\n");
  EXPECT_EQ(readFile("C:\\SEEN"), item(mail(), 2));  // as the source holds it
  EXPECT_EQ(readFile("C:\\MODE"), "600\n");
  EXPECT_EQ(bottom(), " Copy to file : Mailfile.### - confirm:[ENTER]");
  type("F5 Enter Enter");
  EXPECT_EQ(readFile("C:\\Mailfile.###"),
            "old mail\n" + withLf(item(mail(), 2)) + "added by the editor\n");
  EXPECT_FALSE(exists(temp));
  EXPECT_TRUE(bottom().starts_with(" Msg.# 2 "));
}

TEST_F(EditReplyTest, MarkedLinesAreEditedAndTheMarksUsedUp) {
  showMail("Right " + toRow(6) + " F1 " + toRow(10) + " F2 F5 Enter Enter");
  EXPECT_EQ(readFile("C:\\SEEN"), "Line one\nLine two\nLine three\nCaf\xe9 au lait\n");
  EXPECT_EQ(readFile("C:\\Mailfile.###"),
            "Line one\nLine two\nLine three\nCaf\xe9 au lait\nadded by the editor\n");
  EXPECT_EQ(state.markTop + state.markEnd + state.marksActive, 0);
  EXPECT_EQ(screen.invertedRows(), std::vector<int>{25});
}

// Without an active mark copy takes the whole item, but edit still takes the top mark.
TEST_F(EditReplyTest, EscapeAtTheFirstQuestionLeavesTheMarkForEdit) {
  showMail("Right " + toRow(8) + " F1 F5 Esc");
  EXPECT_FALSE(exists(temp));
  EXPECT_EQ(state.marksActive, 0);
  EXPECT_EQ(screen.invertedRows(), (std::vector<int>{8, 25}));
  type("F5 Enter Esc");
  EXPECT_EQ(readFile("C:\\SEEN"), "Line three\n");
  // Copy takes the whole item, and the bar goes.
  showMail("Right " + toRow(8) + " F1 F5 Esc F4 Enter");
  EXPECT_EQ(readFile("C:\\Mailfile.###"), item(mail(), 2));
  EXPECT_EQ(screen.invertedRows(), std::vector<int>{25});
}

// A source of one item is handed over to its last byte.
TEST_F(EditReplyTest, OnlyItemIsEditedToTheEndOfTheFile) {
  const std::string source =
      "From: a\r\nSubject: b\r\n\r\n" + std::string(120, 'x') + "\r\nno line end";
  show(source, {"F5", "Enter", "Esc"});
  EXPECT_EQ(readFile("C:\\SEEN"), source);
}

TEST_F(EditReplyTest, EscapeAtCopyToFileKeepsTheEditedText) {
  showMail("F5 Enter Esc");
  EXPECT_EQ(readFile(temp), item(mail(), 1) + "added by the editor\n");
  EXPECT_FALSE(exists("C:\\Mailfile.###"));
  EXPECT_EQ(beeps(), std::vector<int>{800});
}

TEST_F(EditReplyTest, NewTargetNameIsSplitAndTakesTheText) {
  makeDir("D:\\REPLIES");
  writeMail();
  readMail(typing("F5 Enter x", "  D:\\REPLIES\\OUT.TXT ", "Enter"));
  EXPECT_EQ(readFile("D:\\REPLIES\\OUT.TXT"), withLf(item(mail(), 1)) + "added by the editor\n");
  EXPECT_EQ(program.output.copyTarget, "D:\\REPLIES\\OUT.TXT");
  EXPECT_EQ(state.pathParts.driveDir, "D:\\REPLIES\\");
  EXPECT_FALSE(exists(temp));
}

TEST_F(EditReplyTest, PatternAsNewTargetNameIsPickedInTheBrowser) {
  writeFile("D:\\REPLY.TXT", "old\n");
  writeMail();
  readMail(typing("F5 Enter x", "D:\\*.TXT", "Enter Enter"));
  EXPECT_EQ(program.output.copyTarget, "D:\\REPLY.TXT");
  EXPECT_EQ(readFile("D:\\REPLY.TXT"), "old\n" + withLf(item(mail(), 1)) + "added by the editor\n");
}

TEST_F(EditReplyTest, NoTargetNameKeepsTheTextAndSaysSo) {
  program.output.copyTarget = "";
  showMail("F5 Enter x Enter");
  EXPECT_EQ(bottom(),
            " No name given for target file / edited text not saved !  [any key to go on]");
  EXPECT_EQ(readFile(temp), item(mail(), 1) + "added by the editor\n");
}

// A target that cannot take the text: said on the bottom row, the text
// stays, and the question comes back for another name.
TEST_F(EditReplyTest, FailedAppendKeepsTheEditedText) {
  program.output.copyTarget = "C:\\MAIL";
  showMail("F5 Enter Enter");
  EXPECT_EQ(bottom(), " Is a directory: C:\\MAIL not appended, kept in mvr-temp.$$$  [any key]");
  type("F5 Enter Enter x");
  EXPECT_EQ(bottom(), " Copy to file : C:\\MAIL - confirm:[ENTER]");
  type("F5 Enter Enter x Esc");
  EXPECT_EQ(readFile(temp), item(mail(), 1) + "added by the editor\n");
}

TEST_F(EditReplyTest, EditorLeavingTheFileEmptyAppendsNothing) {
  state.editorCommand = "truncate -s 0";
  showMail("F5 Enter Enter");
  EXPECT_FALSE(exists("C:\\Mailfile.###"));
  EXPECT_FALSE(exists(temp));
}

// The temporary file is never written through a link: the text goes to
// the private directory, and the bottom row says where and why before the
// editor starts; where there is none, the job stops and the marks stay
// for another try.
TEST_F(EditReplyTest, TemporaryFileThatCannotBeWrittenStopsTheJob) {
  writeFile("C:\\VICTIM", "precious\n");
  fsys::create_symlink(host("C:\\VICTIM"), host(temp));
  program.env["TMPDIR"] = host("D:\\");
  const std::string ownDos = "D:\\mavrino-" + std::to_string(::getuid()) + "\\mvr-temp.$$$";
  showMail("Right F5 Enter");
  EXPECT_EQ(bottom(), " mvr-temp.$$$ here is a link: in " + ownDos + "  [any key]");
  EXPECT_TRUE(beeps().empty());
  EXPECT_FALSE(exists("C:\\ARGS"));
  showMail("Right F5 Enter x");
  const std::string own = host("D:\\") + "/mavrino-" + std::to_string(::getuid()) + "/mvr-temp.$$$";
  EXPECT_EQ(editedFile(), "1\n" + own + "\n");
  EXPECT_EQ(readFile("C:\\MODE"), "600\n");
  type("F5 Enter x Enter");
  EXPECT_EQ(readFile("C:\\Mailfile.###"), withLf(item(mail(), 2)) + "added by the editor\n");
  EXPECT_FALSE(exists(own));
  EXPECT_EQ(readFile("C:\\VICTIM"), "precious\n");

  fsys::remove(host("C:\\ARGS"));
  program.env["TMPDIR"] = host("D:\\NO\\SUCH");
  showMail("Right " + toRow(6) + " F1 F5 Enter");
  EXPECT_EQ(bottom(), " mvr-temp.$$$ cannot be written: it is a symbolic link  [any key]");
  EXPECT_EQ(readFile("C:\\VICTIM"), "precious\n");
  EXPECT_FALSE(exists("C:\\ARGS"));
  EXPECT_EQ(state.markTop, 6);
}

// Another user's file at the name here is left alone the same way.
TEST_F(EditReplyTest, AnotherUsersTemporaryFileSendsTheTextToThePrivateDirectory) {
  writeFile(temp, "theirs\n");
  ::chmod(host(temp).c_str(), 0666);
  if (::chown(host(temp).c_str(), 65534, 65534) != 0) GTEST_SKIP() << "only root gives a file away";
  program.env["TMPDIR"] = host("D:\\");
  showMail("Right F5 Enter");
  EXPECT_EQ(bottom(), " mvr-temp.$$$ here is another user's: in D:\\mavrino-" +
                          std::to_string(::getuid()) + "\\mvr-temp.$$$  [any key]");
  type("F5 Enter x Enter");
  EXPECT_EQ(readFile("C:\\Mailfile.###"), withLf(item(mail(), 2)) + "added by the editor\n");
  EXPECT_EQ(readFile(temp), "theirs\n");
}

TEST_F(EditReplyTest, EditorThatDoesNotStartIsReportedAndTheJobGoesOn) {
  state.editorCommand = "no-such-editor-mavrino 2>/dev/null";
  showMail("F5 Enter");
  EXPECT_EQ(bottom(), " The editor did not start: no-such-editor-mavrino 2>/dev/null  [any key]");
  type("F5 Enter x");
  EXPECT_EQ(bottom(), " Copy to file : Mailfile.### - confirm:[ENTER]");
}

// A cursor or function key is one key: it answers one question and leaves
// nothing behind that would answer the next one.
TEST_F(EditReplyTest, ExtendedKeyAnswersOnlyOneQuestion) {
  state.editorCommand = "no-such-editor-mavrino 2>/dev/null";
  showMail("F5 Enter Right");
  EXPECT_EQ(bottom(), " Copy to file : Mailfile.### - confirm:[ENTER]");
  type("F5 F1");
  EXPECT_EQ(bottom(), " Edit Mailfile.### [ENTER]  or:<F-name> :");
  type("F5 F1 Enter");
  EXPECT_EQ(bottom(), " The editor did not start: no-such-editor-mavrino 2>/dev/null  [any key]");
  type("F5 x Enter Right F5");
  EXPECT_EQ(bottom(),
            " EDIT/COPY marked lines or whole item: [ENTER] - Edit TARGET file: [other key]");
}

TEST_F(EditReplyTest, TargetJobEditsTheTargetItself) {
  showMail(toRow(6) + " F1 F5 x Enter");
  EXPECT_EQ(editedFile(), "1\n" + host("C:\\Mailfile.###") + "\n");
  EXPECT_EQ(readFile("C:\\Mailfile.###"), "added by the editor\n");
  EXPECT_EQ(state.markTop, 6);
  EXPECT_FALSE(exists(temp));
}

// Blanks, quotes and ";" in the name cannot split or change the command.
TEST_F(EditReplyTest, TypedTargetReachesTheEditorAsOneNameAndStays) {
  const std::string name = "C:\\it's \"odd\"; $(touch PWNED).txt";
  writeMail();
  readMail(typing("F5 x", name, "Enter"));
  EXPECT_EQ(editedFile(), "1\n" + host(name) + "\n");
  EXPECT_EQ(program.output.copyTarget, name);
  EXPECT_FALSE(exists("C:\\PWNED"));
  EXPECT_FALSE(fsys::exists("PWNED"));
  type("F4 Enter");
  EXPECT_EQ(readFile(name), "added by the editor\n" + item(mail(), 1));
}

TEST_F(EditReplyTest, EditorIsAskedForWhenNoneIsSet) {
  const std::string script = state.editorCommand;
  state.editorCommand = "";
  writeMail();
  readMail(typing("F5 x", "   ", "Enter"));
  EXPECT_EQ(beeps(), std::vector<int>{880});
  EXPECT_EQ(state.editorCommand, "");
  EXPECT_FALSE(exists("C:\\ARGS"));
  readMail(typing("F5 x", "  " + script + "  ", "Enter Enter"));
  EXPECT_EQ(state.editorCommand, script);
  EXPECT_EQ(editedFile(), "1\n" + host("C:\\Mailfile.###") + "\n");
}

TEST_F(EditReplyTest, EditorPickedInTheBrowserStays) {
  writeFile("D:\\EDITOR.SH",
            "#!/bin/sh\nexec sh " + shellQuote(host("C:\\BIN\\EDIT.SH")) + " \"$@\"\n");
  fsys::permissions(host("D:\\EDITOR.SH"), fsys::perms::owner_exec, fsys::perm_options::add);
  state.editorCommand = "";
  state.pathParts.driveDir = "D:\\";
  showMail("F5 Enter Enter");
  EXPECT_EQ(row(3), " Directory: D:\\");
  type("F5 Enter Enter Enter Enter");
  EXPECT_EQ(state.editorCommand, host("D:\\EDITOR.SH"));
  EXPECT_EQ(readFile("C:\\Mailfile.###"), withLf(item(mail(), 1)) + "added by the editor\n");
}

// Leaving the browser without a pick ends the command; nothing changes.
TEST_F(EditReplyTest, EscapeInTheBrowserEndsTheCommand) {
  state.editorCommand = "";
  showMail("F5 Enter Enter Esc");
  EXPECT_EQ(state.editorCommand, "");
  EXPECT_EQ(state.escapeRequested, 0);
  EXPECT_FALSE(exists(temp));
  EXPECT_TRUE(bottom().starts_with(" Msg.# 1 "));
}

}  // namespace

namespace {

// A decoded MIME item goes to the editor as shown: its text, not its base64.
TEST_F(EditReplyTest, WholeMimeItemIsEditedAsShown) {
  const std::string mime =
      "From: a@example.org\nSubject: =?utf-8?q?caf=C3=A9?=\nDate: Mon, 01 Mar 2024 10:00:00 +0000\n"
      "MIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\n"
      "Content-Transfer-Encoding: base64\n\nSGVsbG8gdGhlcmUK\n.\n";
  writeFile("C:\\MAIL\\NEWS.TXT", mime);
  readMail(parseKeys("F5 Enter"));
  const std::string seen = readFile("C:\\SEEN");
  EXPECT_NE(seen.find("Subject: café\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Hello there\n"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("SGVsbG8"), std::string::npos) << seen;
}

}  // namespace
