// Searching in the real program: / and a word move to the item holding it,
// the match shown in the inverted pair and the cursor on its line.
#include <gtest/gtest.h>

#include "PtySession.h"

namespace {

TEST(SearchE2E, SlashAndAWordMoveToTheItemHoldingIt) {
  ScratchDir dir;
  dir.write("news.txt",
            "Subject: one\n\nnothing here\n.\nSubject: two\n\nstill nothing\n.\n"
            "Subject: three\n\nthe Walrus said\n.\n");
  PtySession s({.args = {"news.txt"}, .env = {}, .cwd = dir.path()});
  ASSERT_TRUE(s.waitFor("format - [ENTER]")) << s.screenText();
  s.key("Enter");
  ASSERT_TRUE(s.waitFor("Msg.# 1  of 3")) << s.screenText();
  s.keys({"/", "w", "a", "l", "r", "u", "s"});
  ASSERT_TRUE(s.waitFor("Search: walrus")) << s.screenText();
  s.key("Enter");
  ASSERT_TRUE(s.waitFor("Msg.# 3  of 3")) << s.screenText();
  s.settle();
  EXPECT_EQ(s.row(6), "the Walrus said");
  EXPECT_EQ(s.cursor(), (std::pair<int, int>{6, 1}));
  // The inverted pair: light grey on black, the page black on light grey.
  for (int column : {5, 10}) EXPECT_EQ(s.background(6, column), 0) << column;
  for (int column : {4, 11}) EXPECT_EQ(s.background(6, column), 7) << column;
  s.key("n");  // the only match: round to it again
  ASSERT_TRUE(s.waitFor("Search wrapped")) << s.screenText();
  s.key("Esc");
  ASSERT_TRUE(s.waitFor("Select")) << s.screenText();
  s.key("Esc");
  s.key("Esc");
  s.waitExit();
}

}  // namespace
