// The real program in a real terminal emulator: start-up, help screen,
// key decoding, safe text and terminal restoration.
#include <gtest/gtest.h>
#include <signal.h>

#include "PtySession.h"

namespace {

using namespace std::chrono_literals;

TEST(StartupE2E, FirstScreenIsBlackOnLightGreyAndEscapeLeavesItVisible) {
  ScratchDir home;
  PtySession s({.args = {}, .env = {}, .cwd = home.path()});
  ASSERT_TRUE(s.waitFor("MAVRINO: Select Drive:\\Path\\[File] to go to:"));
  EXPECT_EQ(s.row(1), "");
  EXPECT_EQ(s.row(2), "");
  EXPECT_EQ(s.row(3), " MAVRINO: Select Drive:\\Path\\[File] to go to:");
  EXPECT_EQ(s.foreground(3, 2), 0);
  EXPECT_EQ(s.background(3, 2), 7);
  s.key("Esc");
  EXPECT_EQ(s.waitExit(), 0);
  EXPECT_TRUE(s.terminalRestored());
}

// The program draws on the alternate screen: once it has ended, the
// terminal shows what it showed before.
TEST(StartupE2E, LeavingBringsBackTheEarlierText) {
  const std::string prompt = " MAVRINO: Select Drive:\\Path\\[File] to go to:";
  struct Case {
    std::vector<std::string> args;
    int rows;
    std::string shown;
  };
  const Case cases[] = {
      {{}, 25, prompt},
      {{}, 30, prompt},
      {{"/?"}, 25, " Press any key to continue / [ESC] to return to DOS"},
      {{"/?"}, 30, " Press any key to continue / [ESC] to return to DOS"},
  };
  for (const Case& c : cases) {
    ScratchDir home;
    PtySession s({.args = c.args,
                  .env = {},
                  .cwd = home.path(),
                  .rows = c.rows,
                  .earlier = "$ echo earlier\r\nearlier\r\n$ "});
    ASSERT_TRUE(s.waitFor(c.shown));
    s.key("Esc");
    EXPECT_EQ(s.waitExit(), 0);
    EXPECT_EQ(s.row(1), "$ echo earlier") << c.rows;
    EXPECT_EQ(s.row(2), "earlier") << c.rows;
    EXPECT_EQ(s.screenText().find(c.shown), std::string::npos) << c.rows << s.screenText();
  }
}

TEST(StartupE2E, HelpScreenShowsItsRowsAndEscapeEnds) {
  ScratchDir home;
  PtySession s({.args = {"/?"}, .env = {}, .cwd = home.path()});
  ASSERT_TRUE(s.waitFor("Press any key to continue / [ESC] to return to DOS"));
  EXPECT_EQ(s.row(10), " DOS COMMAND LINE SWITCHES useable:");
  EXPECT_EQ(s.row(25), " Press any key to continue / [ESC] to return to DOS");
  // Row 25 is in the inverted pair: light grey on black.
  EXPECT_EQ(s.foreground(25, 40), 7);
  EXPECT_EQ(s.background(25, 40), 0);
  s.key("Esc");
  EXPECT_EQ(s.waitExit(), 0);
}

// The switch /i inverts the colours only once the help screen is gone.
TEST(StartupE2E, InversionFromTheCommandLineFollowsTheHelpScreen) {
  ScratchDir home;
  PtySession s({.args = {"/i", "/?"}, .env = {}, .cwd = home.path()});
  ASSERT_TRUE(s.waitFor("Press any key to continue / [ESC] to return to DOS"));
  EXPECT_EQ(s.foreground(5, 2), 0);
  EXPECT_EQ(s.background(5, 2), 7);
  s.key("x");
  ASSERT_TRUE(s.waitFor("[ENTER] - other key for new")) << s.screenText();
  EXPECT_EQ(s.foreground(1, 1), 7);
  EXPECT_EQ(s.background(1, 1), 0);
  EXPECT_EQ(s.foreground(25, 2), 0);
  EXPECT_EQ(s.background(25, 2), 7);
  s.key("Esc");
  EXPECT_EQ(s.waitExit(), 0);
}

TEST(StartupE2E, KeysArriveAsTheirKeyStrings) {
  ScratchDir home;
  PtySession s({.args = {"--keytest"}, .env = {}, .cwd = home.path()});
  ASSERT_TRUE(s.waitFor("key test"));
  const std::pair<const char*, const char*> cases[] = {
      {"F1", "key: F1"},           {"C-PgDn", "key: C-PgDn"}, {"Home", "key: Home"},
      {"Del", "key: Del"},         {"F10", "key: F10"},       {"C-Home", "key: C-Home"},
      {"é", "key: é  as text: é"}, {"Bksp", "key: Bksp"},     {"PgUp", "key: PgUp"},
  };
  for (auto [sent, shown] : cases) {
    s.key(sent);
    EXPECT_TRUE(s.waitFor(shown, 2s)) << sent << " showed " << s.row(3);
  }
  s.key("Esc");
  s.key("Esc");
  EXPECT_EQ(s.waitExit(), 0);
}

// Ctrl+@ sends NUL; as on the PC it is the extended key 3, so a one-key
// answer takes it whole and the key after it stays a key of its own.
TEST(StartupE2E, NulKeyArrivesAsExtendedCodeThree) {
  ScratchDir home;
  PtySession s({.args = {"--keytest"}, .env = {}, .cwd = home.path()});
  ASSERT_TRUE(s.waitFor("key test"));
  s.sendRaw(std::string(1, '\0'));
  EXPECT_TRUE(s.waitFor("key: ext:3", 2s)) << s.row(3);
  s.key("Esc");
  s.key("Esc");
  EXPECT_EQ(s.waitExit(), 0);
}

// SIGTERM, and Ctrl+\\ through SIGQUIT, must not leave the terminal raw.
TEST(StartupE2E, SignalsRestoreTheTerminal) {
  const std::pair<const char*, int> cases[] = {{"SIGTERM", SIGTERM}, {"Ctrl+\\", SIGQUIT}};
  for (auto [name, sig] : cases) {
    ScratchDir home;
    PtySession s({.args = {}, .env = {}, .cwd = home.path()});
    ASSERT_TRUE(s.waitFor("MAVRINO"));
    EXPECT_FALSE(s.terminalRestored());
    if (sig == SIGQUIT)
      s.sendRaw("\x1c");
    else
      s.signal(sig);
    ASSERT_EQ(s.waitExit(), 128 + sig) << name;
    EXPECT_TRUE(s.terminalRestored()) << name;
  }
}

// An unknown long option is refused before the terminal is looked at, even
// one too small to run in.
TEST(StartupE2E, UnknownLongOptionEndsWithStatusTwo) {
  ScratchDir home;
  PtySession s({.args = {"news.txt", "--frobnicate"},
                .env = {},
                .cwd = home.path(),
                .rows = 20,
                .columns = 70});
  EXPECT_EQ(s.waitExit(), 2);
  EXPECT_NE(s.output().find("mavrino: unknown option --frobnicate"), std::string::npos);
  EXPECT_NE(s.output().find("Usage: mavrino [switches] [FILE]"), std::string::npos);
  EXPECT_EQ(s.output().find("at least 80 columns"), std::string::npos);
}

TEST(StartupE2E, TooSmallTerminalIsRefusedWithAMessage) {
  ScratchDir home;
  PtySession s({.args = {}, .env = {}, .cwd = home.path(), .rows = 20, .columns = 70});
  EXPECT_EQ(s.waitExit(), 1);
  EXPECT_NE(s.output().find("at least 80 columns and 25 rows"), std::string::npos);
  EXPECT_NE(s.output().find("70 columns and 20 rows"), std::string::npos);
}

}  // namespace

namespace {

// A name holding a terminal command (set the window title) is shown as
// glyphs and never reaches the terminal as a control sequence.
TEST(StartupE2E, EscapeBytesFromOutsideAreShownAsGlyphs) {
  ScratchDir dir;
  const std::string name = "esc\x1b]2;PWNED\x07.txt";
  dir.write(name, "From: a\r\n\r\nbody\r\n");
  PtySession s({.args = {name}, .env = {}, .cwd = dir.path()});
  ASSERT_TRUE(s.waitFor("esc←]2;PWNED•.txt")) << s.screenText();
  EXPECT_EQ(s.output().find("\x1b]2;PWNED"), std::string::npos);
  s.signal(SIGTERM);
  s.waitExit();
}

}  // namespace

namespace {

// A byte that starts or goes on no UTF-8 character is a key of its own: the
// keys after it arrive as typed.
TEST(StartupE2E, AnInvalidUtf8ByteCostsOnlyItself) {
  ScratchDir home;
  PtySession s({.args = {"--keytest"}, .env = {}, .cwd = home.path()});
  ASSERT_TRUE(s.waitFor("key test"));
  const std::pair<const char*, const char*> cases[] = {
      {"\xff", "x"},         // never a lead byte
      {"\x80", "y"},         // a continuation byte alone
      {"\xe2\x82", "z"},     // a character cut short
      {"\xc3", "\xc3\xa9"},  // a lead byte before a whole character
  };
  for (auto [bad, after] : cases) {
    s.sendRaw(bad);
    s.sendRaw(after);
    EXPECT_TRUE(s.waitFor(std::string("key: ") + after, 2s)) << s.row(3);
  }
  s.key("Esc");
  s.key("Esc");
  EXPECT_EQ(s.waitExit(), 0);
}

// A terminal that cannot place the cursor would garble every screen.
TEST(StartupE2E, ATerminalThatCannotAddressTheCursorIsRefused) {
  for (const char* term : {"dumb", "no-such-terminal-mavrino"}) {
    ScratchDir home;
    PtySession s({.args = {}, .env = {{"TERM", term}}, .cwd = home.path()});
    EXPECT_EQ(s.waitExit(), 1) << term;
    EXPECT_NE(s.output().find(std::string("TERM=") + term), std::string::npos) << s.output();
    EXPECT_NE(s.output().find("full-screen terminal"), std::string::npos) << s.output();
  }
}

// Ctrl+Z and fg: the keypad mode (cursor keys as the program reads them)
// is set again and the screen drawn anew.
TEST(StartupE2E, AfterSuspendAndContinueTheKeypadIsSetAgain) {
  ScratchDir home;
  PtySession s({.args = {"--keytest"}, .env = {}, .cwd = home.path()});
  ASSERT_TRUE(s.waitFor("key test"));
  s.sendRaw("\x1a");  // Ctrl+Z
  s.settle();
  const std::size_t before = s.output().size();
  s.signal(SIGCONT);
  s.settle();
  EXPECT_NE(s.output().find("\x1b[?1h", before), std::string::npos);  // keypad transmit
  s.key("Down");
  EXPECT_TRUE(s.waitFor("key: Down", 2s)) << s.row(3);
  s.key("Esc");
  s.key("Esc");
  EXPECT_EQ(s.waitExit(), 0);
}

}  // namespace
