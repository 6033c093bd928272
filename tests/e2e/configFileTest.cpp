// The real program started with a configuration file.
#include <gtest/gtest.h>

#include "PtySession.h"

namespace {

TEST(ConfigFileE2E, StartedWithAConfigurationFileTheScreenIsLightGreyOnBlack) {
  ScratchDir dir;
  dir.write("my.cfg", "Screen-Inversion=y\nHeader=y\n");
  PtySession s({.args = {"/c-my.cfg"}, .env = {}, .cwd = dir.path()});
  ASSERT_TRUE(s.waitFor("Config.File: my.cfg  -- Confirm:[ENTER]"));
  EXPECT_EQ(s.foreground(25, 2), 7);  // the prompt, before the file is read
  EXPECT_EQ(s.background(25, 2), 0);
  s.key("Enter");
  ASSERT_TRUE(s.waitFor("Source:"));
  EXPECT_EQ(s.foreground(10, 10), 7);  // the normal pair now
  EXPECT_EQ(s.background(10, 10), 0);
  EXPECT_EQ(s.foreground(25, 2), 0);   // and the inverted pair
  EXPECT_EQ(s.background(25, 2), 7);
  s.key("Esc");
  EXPECT_EQ(s.waitExit(), 0);
}

}  // namespace
