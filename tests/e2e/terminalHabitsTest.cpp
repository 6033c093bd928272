// The real binary as a Linux terminal user meets it: the whole window,
// Alt+digit for the F-keys, q, the alternate screen, the mouse wheel and a
// locale that is not UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "PtySession.h"

namespace {

using namespace std::chrono_literals;

// Three items of 60 body lines each, numbered "item I line N".
std::string newsFile() {
  std::string text;
  for (int i = 1; i <= 3; ++i) {
    text += "From: Writer " + std::to_string(i) + " <w@example.org>\n";
    text += "Subject: Item " + std::to_string(i) + "\n\n";
    for (int n = 1; n <= 60; ++n)
      text += "item " + std::to_string(i) + " line " + std::to_string(n) + "\n";
    text += ".\n";
  }
  return text;
}

void openNews(PtySession& s) {
  ASSERT_TRUE(s.waitFor("Source file:")) << s.screenText();
  s.key("Enter");
  ASSERT_TRUE(s.waitFor("Msg.# 1  of 3")) << s.screenText();
}

TEST(TerminalHabitsE2E, TallWindowIsUsedWhole) {
  ScratchDir dir;
  dir.write("news.txt", newsFile());
  PtySession s({.args = {"news.txt"}, .env = {}, .cwd = dir.path(), .rows = 40, .columns = 100});
  openNews(s);
  // The condensed header takes rows 1 to 4, the empty line row 5.
  EXPECT_EQ(s.row(6), "item 1 line 1");
  EXPECT_EQ(s.row(39), "item 1 line 34");
  EXPECT_NE(s.row(40).find("Msg.# 1  of 3"), std::string::npos) << s.row(40);
  EXPECT_NE(s.row(40).find("F10:Keys"), std::string::npos);
  EXPECT_EQ(s.background(40, 2), 0);  // the inverted pair
  EXPECT_EQ(s.background(39, 2), 7);
  // Space pages by the 39 rows of the page.
  s.key(" ");
  ASSERT_TRUE(s.waitFor("item 1 line 60")) << s.screenText();
  EXPECT_EQ(s.row(1), "item 1 line 35");
  s.key("q");
  ASSERT_TRUE(s.waitFor("[ESC] to exit MAVRINO")) << s.screenText();
  s.key("Esc");
  EXPECT_EQ(s.waitExit(), 0);
}

TEST(TerminalHabitsE2E, AltSixIndexQuitAndTheEarlierTextBack) {
  ScratchDir dir;
  dir.write("news.txt", newsFile());
  PtySession s({.args = {"news.txt"},
                .env = {},
                .cwd = dir.path(),
                .earlier = "$ ls\r\nnews.txt\r\n$ mavrino news.txt\r\n"});
  openNews(s);
  EXPECT_EQ(s.row(1).find("$ ls"), std::string::npos);
  s.key("A-6");
  ASSERT_TRUE(s.waitFor("Index Mail/News items in File:")) << s.screenText();
  s.key("Esc");
  ASSERT_TRUE(s.waitFor("Msg.# 1  of 3")) << s.screenText();
  EXPECT_EQ(s.row(6), "item 1 line 1");
  // An Escape sequence the terminal description does not know (Alt+Up) is
  // no Escape: the item stays.
  s.key("A-Up");
  s.key("j");
  ASSERT_TRUE(s.waitFor("item 1 line 20")) << s.screenText();
  EXPECT_EQ(s.row(5), "item 1 line 1");
  s.key("q");
  ASSERT_TRUE(s.waitFor("[ESC] to exit MAVRINO, any other key to continue")) << s.screenText();
  s.key("Esc");
  EXPECT_EQ(s.waitExit(), 0);
  EXPECT_TRUE(s.terminalRestored());
  EXPECT_EQ(s.row(1), "$ ls");
  EXPECT_EQ(s.row(2), "news.txt");
  EXPECT_EQ(s.row(3), "$ mavrino news.txt");
  EXPECT_EQ(s.screenText().find("Msg.#"), std::string::npos) << s.screenText();
}

// xterm reports the wheel as SGR mouse events, button 64 up and 65 down.
TEST(TerminalHabitsE2E, WheelScrollsTheItemThreeRowsANotch) {
  ScratchDir dir;
  dir.write("news.txt", newsFile());
  PtySession s({.args = {"news.txt"}, .env = {}, .cwd = dir.path()});
  openNews(s);
  s.sendRaw("\x1b[<65;10;10M");
  ASSERT_TRUE(s.waitFor("item 1 line 22")) << s.screenText();
  EXPECT_EQ(s.row(3), "item 1 line 1");
  s.sendRaw("\x1b[<64;10;10M");
  ASSERT_TRUE(s.waitFor("(Mail)")) << s.screenText();
  EXPECT_EQ(s.row(6), "item 1 line 1");
  s.key("Esc");
  ASSERT_TRUE(s.waitFor("Directory:")) << s.screenText();
  s.key("Esc");
  s.key("Esc");
  EXPECT_EQ(s.waitExit(), 0);
}

// Mouse=n in the configuration: the program asks for no mouse reports.
TEST(TerminalHabitsE2E, MouseSettingOffAsksForNoReports) {
  ScratchDir dir;
  dir.write("news.txt", newsFile());
  dir.write("my.cfg", "Mouse=n\nHeader=n\n");
  PtySession on({.args = {"news.txt"}, .env = {}, .cwd = dir.path()});
  openNews(on);
  EXPECT_NE(on.output().find("1000h"), std::string::npos);
  PtySession off({.args = {"/c-my.cfg", "news.txt"}, .env = {}, .cwd = dir.path()});
  ASSERT_TRUE(off.waitFor("Confirm:[ENTER]")) << off.screenText();
  off.key("Enter");
  openNews(off);
  EXPECT_EQ(off.output().find("1000h"), std::string::npos);
}

// In the C locale the terminal cannot show "ö": it is "?", never its bytes.
TEST(TerminalHabitsE2E, LocaleWithoutUtf8ShowsQuestionMarks) {
  ScratchDir dir;
  dir.write("note.txt", "J\xc3\xb6rg M\xc3\xbcller\nwide \xe6\x97\xa5\xe6\x9c\xac end\n");
  PtySession s({.args = {"note.txt"}, .env = {{"LANG", "C"}}, .cwd = dir.path()});
  ASSERT_TRUE(s.waitFor("Source file:")) << s.screenText();
  s.key("Enter");
  ASSERT_TRUE(s.waitFor("J?rg M?ller")) << s.screenText();
  EXPECT_EQ(s.row(2), "wide ? ?  end");  // a wide character keeps its two columns
  EXPECT_EQ(s.output().find("\xc3\xb6"), std::string::npos);
  EXPECT_EQ(s.output().find("\xf6"), std::string::npos);
}

}  // namespace
