// The reply round trip in a real terminal: F5 hands the item to a real
// editor command, which gets the terminal, and the edited text is appended.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "PtySession.h"

namespace {

using namespace std::chrono_literals;

// Reads in binary mode so the CR LF line ends of the fixture survive; a file that cannot be opened
// gives an empty string.
std::string fixtureText(const std::string& name) {
  std::ifstream in(std::string(MAVRINO_E2E_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// An editor that notes its arguments and adds a line to the file it gets.
const char* const editorScript =
    "printf '%s\\n' \"$#\" \"$1\" > args\n"
    "printf 'added by the editor\\n' >> \"$1\"\n";

class EditReplyE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("news.txt", fixtureText("output-mail.txt"));
    dir.write("edit.sh", editorScript);
    session = std::make_unique<PtySession>(PtySession::Options{
        .args = {"news.txt"}, .env = {{"VISUAL", "sh edit.sh"}}, .cwd = dir.path()});
    ASSERT_TRUE(session->waitFor("Source file:")) << session->screenText();
    session->key("Enter");
    ASSERT_TRUE(session->waitFor("Msg.# 1  of 3")) << session->screenText();
  }
  // Runs even when an assertion in SetUp fails, so the program is stopped in that case too.
  void TearDown() override {
    session->signal(SIGTERM);
    session->waitExit();
  }
  // Declared before session, so it is destroyed after it and the directory outlasts the program
  // working in it.
  ScratchDir dir;
  std::unique_ptr<PtySession> session;
};

TEST_F(EditReplyE2E, EditedItemIsAppendedAndTheTemporaryFileGoes) {
  PtySession& s = *session;
  s.key("F5");
  ASSERT_TRUE(s.waitFor("EDIT/COPY marked lines or whole item:"));
  s.key("Enter");
  ASSERT_TRUE(s.waitFor("Copy to file : Mailfile.### - confirm:[ENTER]")) << s.screenText();
  s.key("Enter");
  ASSERT_TRUE(s.waitFor("Msg.# 1  of 3")) << s.screenText();
  // The script writes its argument count, then the first argument: the count 1 shows that the path
  // arrived as a single word.
  EXPECT_EQ(dir.read("args"), "1\n" + dir.path() + "/mvr-temp.$$$\n");
  std::string item = fixtureText("output-mail.txt");
  // The end mark CR LF . CR LF is 5 bytes long, so adding 5 to its position keeps it in the first
  // item. The CRs are then dropped because the copy is expected with bare LF line ends.
  item = item.substr(0, item.find("\r\n.\r\n") + 5);
  std::erase(item, '\r');
  EXPECT_EQ(dir.read("Mailfile.###"), item + "added by the editor\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/mvr-temp.$$$"));
  EXPECT_EQ(s.row(1), "Date: Mon, 01 Jan 2024 10:00:00 +0000");  // the page is back
}

TEST_F(EditReplyE2E, TargetNameWithBlanksQuotesAndSemicolonIsOneFileName) {
  PtySession& s = *session;
  const std::string name = "it's \"my\"; reply.txt";
  s.key("F5");
  ASSERT_TRUE(s.waitFor("EDIT/COPY marked lines or whole item:"));
  s.sendRaw("x");
  ASSERT_TRUE(s.waitFor("[ENTER]  or:<F-name> :")) << s.screenText();
  s.sendRaw(name);
  s.key("Enter");
  ASSERT_TRUE(s.waitFor("Msg.# 1  of 3")) << s.screenText();
  EXPECT_EQ(dir.read("args"), "1\n" + dir.path() + "/" + name + "\n");
  // Only the editor's line is expected: with a name typed in, the editor gets the target file
  // itself and no text of the item is put there.
  EXPECT_EQ(dir.read(name), "added by the editor\n");
}

}  // namespace
