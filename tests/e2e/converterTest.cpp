// The HTML converter in a real terminal: the busy marker while it runs, and
// Ctrl+C, which stops it and leaves the page to be read as it is.
#include <gtest/gtest.h>
#include <signal.h>

#include "PtySession.h"

namespace {

using namespace std::chrono_literals;

TEST(ConverterE2E, BusyWhileConvertingAndCtrlCShowsThePageAsText) {
  ScratchDir dir;
  dir.write("page.html", "<html>\n<body><p>hello page</p></body></html>\n");
  // Writes part of its text, then works on until it is stopped.
  dir.write("slow.sh", "printf 'cut short\\n' > \"$2\"\nexec sleep 60\n");
  PtySession s({.args = {"/h", "page.html"},
                .env = {{"MAVRINO_HTMSTRIP", "sh slow.sh"}},
                .cwd = dir.path()});
  ASSERT_TRUE(s.waitFor("Source file: Html")) << s.screenText();
  s.key("Enter");
  ASSERT_TRUE(s.waitFor("HTML-interpreter")) << s.screenText();
  s.key("x");
  ASSERT_TRUE(s.waitFor("■■■")) << s.screenText();
  EXPECT_EQ(s.row(25), " ■■■");
  s.sendRaw("\x03");
  ASSERT_TRUE(s.waitFor("File not HTML or other file error - show as ASCII")) << s.screenText();
  s.key("x");
  ASSERT_TRUE(s.waitFor("<body><p>hello page</p></body></html>")) << s.screenText();
  EXPECT_EQ(s.row(1), "<html>");
  EXPECT_EQ(dir.read("MVR-TEMP.$$$"), "");  // the cut text is gone
  s.signal(SIGTERM);
  s.waitExit();
}

}  // namespace
