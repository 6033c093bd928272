// The real program started with a configuration file.
#include <gtest/gtest.h>

#include "PtySession.h"

namespace {

const char* newsItem =
    "Path: news.example.org!not-for-mail\n"
    "From: Ann Example <ann@example.org>\n"
    "Newsgroups: comp.test\n"
    "Subject: Settings from the file\n"
    "Date: Mon, 03 Jun 2024 10:00:00 +0000\n"
    "Message-ID: <1@example.org>\n"
    "\n"
    "The body line.\n"
    ".\n";

TEST(ConfigFileE2E, InvertedColoursAndFullHeadersFromTheFile) {
  ScratchDir dir;
  dir.write("my.cfg", "Screen-Inversion=y\nHeader=y\n");
  dir.write("news.txt", newsItem);
  PtySession s({.args = {"/c-my.cfg", "news.txt"}, .env = {}, .cwd = dir.path()});
  ASSERT_TRUE(s.waitFor("Config.File: my.cfg  -- Confirm:[ENTER]"));
  EXPECT_EQ(s.foreground(25, 2), 7);  // the prompt, before the file is read
  EXPECT_EQ(s.background(25, 2), 0);
  s.key("Enter");
  ASSERT_TRUE(s.waitFor("[ENTER] to read")) << s.screenText();
  s.key("Enter");
  ASSERT_TRUE(s.waitFor("Path: news.example.org!not-for-mail")) << s.screenText();
  EXPECT_EQ(s.foreground(1, 1), 7);  // the normal pair is light grey on black
  EXPECT_EQ(s.background(1, 1), 0);
  EXPECT_EQ(s.foreground(25, 2), 0);  // and the status line black on light grey
  EXPECT_EQ(s.background(25, 2), 7);
}

}  // namespace
