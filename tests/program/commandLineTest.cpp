/*
 * Checks how command-line words change the program state, and what start-up then puts on the
 * screen. The parsing tests hand their words to the parser and look at the state it leaves; the
 * start-up tests queue key presses first, run the main program and compare screen rows, the bottom
 * line and the keys left unread. State carries over from one parse to the next within a test, so
 * cases that must not influence each other assign a new ProgramState in between.
 */
#include "program/commandLine.h"
#include "program/helpScreen.h"
#include "support/TestProgram.h"

namespace {

class CommandLineTest : public ProgramTest {
 protected:
  void parse(const std::vector<std::string>& args) {
    run([&] { parseCommandLine(program, args); });
  }
  std::string format() const { return formatFlags(state); }
};

TEST_F(CommandLineTest, FormatSwitchesTheLastOneWins) {
  // Each result is the four digits of formatFlags. Blank words, "/v-43" and "a/b", whose slash is
  // not in front, give the same 1000 as no words at all; "/n" then "/m" gives 0100, the reverse
  // 1000.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, "1000"},           {{"  ", ""}, "1000"}, {{"/n", "/m"}, "0100"},
      {{"/m", "/n"}, "1000"}, {{"/h"}, "0001"},     {{"-s"}, "0010"},
      {{"/M"}, "0100"},       {{"/v-43"}, "1000"},  {{"a/b"}, "1000"},
  };
  for (const auto& [args, expected] : cases) {
    // Without this the 0001 left by "/h" would still stand in later cases that name no format,
    // such as "/v-43".
    state = ProgramState{};
    parse(args);
    EXPECT_EQ(format(), expected) << ::testing::PrintToString(args);
    EXPECT_EQ(state.escapeRequested, 0);
  }
}

TEST_F(CommandLineTest, InversionToggles) {
  // Two switches cancel out, 0 to 1 and back to 0, whatever their case; the single one below then
  // ends at 1.
  parse({"/i", "/I"});
  EXPECT_EQ(state.screenInverted, 0);
  parse({"-i"});
  EXPECT_EQ(state.screenInverted, 1);
}

TEST_F(CommandLineTest, ConfigurationSwitches) {
  parse({"/C-D:\\MAIL\\MY.CFG"});
  EXPECT_EQ(state.configFileName, "D:\\MAIL\\MY.CFG");  // names keep their case
  EXPECT_EQ(state.configRequested, 1);

  state = ProgramState{};
  // One character after the letter is dropped as a separator, whatever it is: the "-" above, here
  // the "a", so "bc.cfg" is left.
  parse({"/cabc.cfg"});
  EXPECT_EQ(state.configFileName, "bc.cfg");

  // With no name after the switch, or a lone "?", the default name is filled in and the file still
  // counts as requested.
  for (const char* alone : {"/c", "/c-", "/c:", "?"}) {
    state = ProgramState{};
    parse({alone});
    EXPECT_EQ(state.configFileName, defaultConfigFileName(program)) << alone;
    EXPECT_EQ(state.configRequested, 1) << alone;
  }
  EXPECT_EQ(defaultConfigFileName(program), "C:\\home\\.config\\mavrino\\mavrino.cfg");
}

TEST_F(CommandLineTest, SourceNamesKeepTheirCaseAndHostPathsBecomeDos) {
  parse({"News.Txt", "/h"});
  EXPECT_EQ(state.sourceName, "News.Txt");
  EXPECT_EQ(formatFlags(state), "0001");
  ProgramState other;
  state = other;
  // The same two words in the other order: neither the name nor the switch undoes the other.
  parse({"/h", "News.Txt"});
  EXPECT_EQ(state.sourceName, "News.Txt");
  EXPECT_EQ(formatFlags(state), "0001");

  state = ProgramState{};
  parse({driveC.path() + "/mail/news.txt"});
  EXPECT_EQ(state.sourceName, "C:\\mail\\news.txt");
  // Parsed on the state of the call before: the new name replaces the old one. A relative path
  // gets no drive, only backslashes.
  parse({"mail/news.txt"});
  EXPECT_EQ(state.sourceName, "mail\\news.txt");
}

TEST_F(CommandLineTest, TwoSourceNamesConflictUnlessASwitchComesLast) {
  // The conflict message waits for a key, so one must be queued before parsing; nothing left
  // afterwards shows that it was read.
  press({"x"});
  parse({"A.TXT", "B.TXT"});
  EXPECT_EQ(state.escapeRequested, 1);
  EXPECT_EQ(bottom(), " Two conflicting source files given ! Restart please. [press any key]");
  EXPECT_EQ(beeps(), std::vector<int>{400});
  EXPECT_EQ(keySource.left(), 0u);

  state = ProgramState{};
  // A switch after the two names lifts the conflict, and the later name stays.
  parse({"A.TXT", "B.TXT", "/n"});
  EXPECT_EQ(state.escapeRequested, 0);
  EXPECT_EQ(state.sourceName, "B.TXT");
}

TEST_F(CommandLineTest, RowSwitchNeedsTheRows) {
  // A row count the display lacks is ignored, so the 25 rows stay.
  parse({"/v-50"});
  EXPECT_EQ(state.screenRows, 25);
}

TEST(UnknownLongOption, OnlyLongOptionsOutsideTheProgramsAreReported) {
  // Words must match whole and in case: "--indexes" is reported although it begins with "--index",
  // and so is "--HELP". A bare "--" and words with a single dash or slash are passed over.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, ""},
      {{"--help", "--version", "--index", "--keytest"}, ""},
      {{"/frobnicate", "-x", "news.txt", "--"}, ""},
      {{"news.txt", "--frobnicate"}, "--frobnicate"},
      {{"--indexes", "--help"}, "--indexes"},
      {{"--HELP"}, "--HELP"},
  };
  for (const auto& [args, expected] : cases)
    EXPECT_EQ(unknownLongOption(args), expected) << ::testing::PrintToString(args);
}

class TallCommandLineTest : public ProgramTest {
 protected:
  // A display of 50 rows, so that the 43 asked for below fit.
  TallCommandLineTest() : ProgramTest(50) {}
};

TEST_F(TallCommandLineTest, RowSwitchSetsRowsTheDisplayHas) {
  run([&] { parseCommandLine(program, {"/v-43"}); });
  EXPECT_EQ(state.screenRows, 43);
  // A page is one row shorter than the screen: 43 gives 42.
  EXPECT_EQ(state.pageRows, 42);
}

class StartUpTest : public ProgramTest {};

TEST_F(StartUpTest, FirstScreenWithoutArguments) {
  press({"Esc"});
  runMain();
  EXPECT_TRUE(ended());
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3), " MAVRINO: Select Drive:\\Path\\[File] to go to:");
  EXPECT_FALSE(screen.hasInverted(3));
}

// Arguments of blanks only, as a script passes an empty variable, are no
// command line.
TEST_F(StartUpTest, BlankArgumentsCountAsNone) {
  press({"Esc"});
  runMain({"", "  "});
  EXPECT_TRUE(ended());
  EXPECT_EQ(row(3), " MAVRINO: Select Drive:\\Path\\[File] to go to:");
}

TEST_F(StartUpTest, HelpScreenComesFirstAndEscapeEnds) {
  press({"Esc"});
  runMain({"/?"});
  EXPECT_TRUE(ended());
  EXPECT_EQ(row(25), " Press any key to continue / [ESC] to return to DOS");
  EXPECT_EQ(screen.invertedRows(), std::vector<int>{25});
  auto rows = helpScreenRows();
  ASSERT_EQ(rows.size(), 24u);
  // Screen rows count from 1 and the vector from 0; the help text fills rows 1 to 24 and leaves 25
  // to the prompt.
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(screen.row(r, false), rows[r - 1]) << r;
  EXPECT_EQ(row(5),
            " ===========    DOS text mode reader for mail and newsgroup files,  Html pages");
}

TEST_F(StartUpTest, AnyOtherKeyAtTheHelpScreenGoesOn) {
  press({"x"});
  runMain({"/?"});
  EXPECT_FALSE(ended());
  // Holds once the prompt is gone, whichever way the next screen looks. The empty() test must come
  // first, as back() needs an element.
  EXPECT_TRUE(screen.invertedRows().empty() || screen.invertedRows().back() != 25 ||
              row(25).find("Press any key") == std::string::npos);
}

// Left pending, the code of an arrow key would answer the first one-key
// question later on (the browser's copy prompt would end at once).
TEST_F(StartUpTest, AnExtendedKeyAtTheHelpScreenLeavesNoCodePending) {
  press({"Down", "y"});
  Key next;
  run([&] {
    showHelpScreen(program);
    next = program.console.readKey();
  });
  EXPECT_FALSE(ended());
  EXPECT_EQ(next, Key("y"));
}

// Exactly one key is read, an extended key whole, and the next stays.
TEST_F(StartUpTest, ConflictEndsAfterOneKey) {
  for (const char* first : {"x", "F1"}) {
    // Each round leaves its "y" unread, so a new queue lets left() count the keys of this round
    // alone.
    keySource = ScriptedKeys();
    press({first, "y"});
    runMain({"A.TXT", "B.TXT"});
    EXPECT_TRUE(ended()) << first;
    EXPECT_EQ(bottom(), " Two conflicting source files given ! Restart please. [press any key]");
    EXPECT_EQ(keySource.left(), 1u) << first;
  }
}

}  // namespace

namespace {

// The help screen comes before the configuration file is asked for, and
// Escape there ends the program before the file is read.
TEST_F(StartUpTest, HelpScreenComesBeforeTheConfigurationFile) {
  writeFile("C:\\MY.CFG", "Screen-Inversion=y\n");
  press({"Esc"});
  // The configuration switch stands first, yet the help screen still precedes it; screenInverted
  // staying 0 shows the file had no effect.
  runMain({"/c-C:\\MY.CFG", "/?"});
  EXPECT_TRUE(ended());
  EXPECT_EQ(row(25), " Press any key to continue / [ESC] to return to DOS");
  EXPECT_EQ(state.screenInverted, 0);
}

TEST_F(StartUpTest, ConfigurationFileIsAskedForAfterTheHelpScreen) {
  writeFile("C:\\MY.CFG", "Screen-Inversion=y\n");
  press({"x"});
  runMain({"/c-C:\\MY.CFG", "/?"});
  EXPECT_FALSE(ended());
  EXPECT_TRUE(bottom().starts_with(" Config.File: C:\\MY.CFG")) << bottom();
}

}  // namespace

namespace {

// MAVRINO_CHARSET: a name iconv knows becomes the fallback; any other is
// told at start-up and the default stays.
TEST_F(StartUpTest, CharsetFromTheEnvironment) {
  // Set before runMain, since start-up is where the variable is looked at.
  program.env["MAVRINO_CHARSET"] = "latin1";
  press({"Esc"});
  runMain();
  EXPECT_EQ(program.reader.fallback.name, "latin1");
  EXPECT_EQ(row(3), " MAVRINO: Select Drive:\\Path\\[File] to go to:");
}

TEST_F(StartUpTest, AnUnknownCharsetIsToldAndTheDefaultStays) {
  program.env["MAVRINO_CHARSET"] = "no-such-charset";
  runMain();
  // An empty name stands for the default fallback.
  EXPECT_TRUE(program.reader.fallback.name.empty());
  EXPECT_NE(bottom().find("unknown charset no-such-charset"), std::string::npos) << bottom();
}

}  // namespace
