// The copy target dialog of the viewer in the real binary, where the viewer's
// and the browser's name editors are linked side by side.
#include <gtest/gtest.h>
#include <signal.h>

#include "PtySession.h"

namespace {

TEST(CopyDialogE2E, BackspaceEditsTheTargetInPlace) {
  ScratchDir dir;
  dir.write("news.txt", "From: a\r\nSubject: b\r\n\r\nHello\r\n.\r\n");
  PtySession s({.args = {"news.txt"}, .env = {}, .cwd = dir.path()});
  ASSERT_TRUE(s.waitFor("Source file:")) << s.screenText();
  s.key("Enter");
  ASSERT_TRUE(s.waitFor("Msg.# 1  of 1")) << s.screenText();
  s.keys({"F4", "Bksp"});
  ASSERT_TRUE(s.waitFor("[overtype] [ENTER] [ESC]")) << s.screenText();
  EXPECT_EQ(s.row(25),
            " Edit: Mailfile.###                                  [overtype] [ENTER] [ESC]");
  s.keys({"Bksp", "x", "Enter"});
  ASSERT_TRUE(s.waitFor("Append to: Mailfile.##X")) << s.screenText();
  s.key("Esc");
  ASSERT_TRUE(s.waitFor("Msg.# 1  of 1")) << s.screenText();
  s.signal(SIGTERM);
  s.waitExit();
}

}  // namespace
