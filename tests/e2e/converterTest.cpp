// The HTML converter in a real terminal: the busy marker while it runs, and
// Ctrl+C, which stops it and leaves the page to be read as it is.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// An ending signal while the converter runs: the converter (and what its
// shell started) is stopped with the program, its cut text is removed and
// an old text of the same name stays as it was.
TEST(ConverterE2E, AnEndingSignalStopsTheConverterAndRemovesItsText) {
  for (int sig : {SIGTERM, SIGHUP}) {
    ScratchDir dir;
    dir.write("page.html", "<html>\n<body><p>hello page</p></body></html>\n");
    dir.write("MVR-TEMP.$$$", "old text\n");
    dir.write("slow.sh", "printf 'cut short\\n' > \"$2\"\nsleep 60 &\necho $! > pid\nwait\n");
    PtySession s({.args = {"/h", "page.html"},
                  .env = {{"MAVRINO_HTMSTRIP", "sh slow.sh"}},
                  .cwd = dir.path()});
    ASSERT_TRUE(s.waitFor("Source file: Html")) << s.screenText();
    s.key("Enter");
    ASSERT_TRUE(s.waitFor("HTML-interpreter")) << s.screenText();
    s.key("x");
    ASSERT_TRUE(s.waitFor("■■■")) << s.screenText();
    std::string pid;
    for (int i = 0; i < 100 && pid.empty(); ++i) {
      s.settle(20ms);
      pid = dir.read("pid");
    }
    ASSERT_FALSE(pid.empty());
    s.signal(sig);
    EXPECT_EQ(s.waitExit(), 128 + sig);
    EXPECT_TRUE(s.terminalRestored());
    // The converter's own child is gone (or a zombie left for init).
    std::ifstream stat("/proc/" + std::to_string(std::stoi(pid)) + "/stat");
    std::string state((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(state.empty() || state.find(") Z") != std::string::npos) << state;
    EXPECT_EQ(dir.read("MVR-TEMP.$$$"), "old text\n");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"MVR-TEMP.$$$", "page.html", "pid", "slow.sh"}));
  }
}

}  // namespace
