// Reading the configuration file at start: the prompts, the line rules and
// what each key sets.
#include "config/configFile.h"
#include "config/configSettings.h"
#include "config/printerSetting.h"
#include "configTestSupport.h"
#include "core/namespaces.h"
#include "program/windowRows.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

// Most tests write a configuration file, queue the answers to the prompts, run readConfiguration
// and compare the settings. A run goes from confirming the name to reading the lines; a file that
// cannot be used leads to an error prompt, from there to a new name, and for a wildcard to the
// browser. Where the queued keys run out, the prompt then waiting stays on the screen and can be
// checked. The later tests call the screen line rule directly or use displays of other heights,
// since its result depends on the display.
class ReadConfigurationTest : public ProgramTest {
 protected:
  // Reads the text as the file C:\TEST.CFG, confirming the name.
  void readText(std::string_view text) {
    writeFile("C:\\TEST.CFG", text);
    // The name has to be set before the run because the prompt offers it, and the Enter queued
    // next accepts it.
    state.configFileName = "C:\\TEST.CFG";
    press({"Enter"});
    run([&] { readConfiguration(program); });
  }
};

TEST_F(ReadConfigurationTest, ConfirmationShowsTheNameAndEscapeReadsNothing) {
  writeFile("C:\\TEST.CFG", "Header=y\n");
  state.configFileName = "C:\\TEST.CFG";
  // No key is queued, so the run stops at the confirmation and leaves it on view.
  run([&] { readConfiguration(program); });
  EXPECT_EQ(bottom(), " Config.File: C:\\TEST.CFG  -- Confirm:[ENTER]");
  EXPECT_TRUE(screen.hasInverted(25));

  // Neither x nor F1 counts as a confirmation. The header setting stays 0 although the file would
  // turn it on, and the prompt is wiped from the row.
  press({"x", "F1", "Esc"});
  run([&] { readConfiguration(program); });
  EXPECT_EQ(state.showFullHeader, 0);
  EXPECT_EQ(bottom(), "");
  EXPECT_FALSE(console.isInverted());
}

TEST_F(ReadConfigurationTest, LineRules) {
  readText(fixture("config-remarks.cfg"));
  EXPECT_EQ(state.showFullHeader, 1);              // blanks before "=" are dropped
  EXPECT_EQ(state.editorCommand, "EDIT /x");       // cut at ";", trimmed, case kept
  EXPECT_EQ(state.screenInverted, 0);              // a leading ";" starts no remark
  EXPECT_NE(state.format, Format::Html);           // leading blanks stay in the key
  EXPECT_EQ(program.config.mailPath, "C:\\Mail");  // blanks after "=" are dropped
  EXPECT_EQ(program.config.newsPath, "D:\\News");
  EXPECT_EQ(state.printerDevice, "COM3:");
  // LPT1, LPT2, COM1 and COM2 have the ports 1 to 4; COM3 shares one number with other devices.
  EXPECT_EQ(state.printerPort, otherPrinterPort);
  EXPECT_EQ(program.config.mailExt, "");  // after "#*#" nothing is read
}

TEST_F(ReadConfigurationTest, EmptyLineEndsTheEntriesOfACrLfFile) {
  // In a file with CR LF line ends an empty line still carries its CR, and it must count as empty
  // all the same.
  readText(fixture("config-crlf-empty-line.cfg"));
  EXPECT_EQ(state.showFullHeader, 1);
  EXPECT_EQ(state.editorCommand, "joe");
  EXPECT_EQ(program.config.mailPath, "");
}

TEST_F(ReadConfigurationTest, ValuesOfEachKey) {
  struct Case {
    const char* line;
    std::function<std::string(const ProgramState&)> field;
    const char* expected;
  };
  auto header = [](const ProgramState& s) { return std::to_string(s.showFullHeader); };
  auto inverted = [](const ProgramState& s) { return std::to_string(s.screenInverted); };
  auto printer = [](const ProgramState& s) {
    return s.printerDevice + " " + std::to_string(s.printerPort);
  };
  auto format = [](const ProgramState& s) { return formatFlags(s); };
  // Accepted words differ by key: Header takes 1 for on, Screen-Inversion does not. News-Read
  // chooses between news and mail by its value, and an empty value chooses neither. An unsupported
  // printer such as lpt3 leaves both device and port untouched.
  const Case cases[] = {
      {"Header=YES", header, "1"},
      {"HEADER=On", header, "1"},
      {"Header=1", header, "1"},
      {"Header=no", header, "0"},
      {"Screen-Inversion=J", inverted, "1"},
      {"Screen-Inversion=1", inverted, "0"},
      {"Printer=prn", printer, "LPT1: 1"},
      {"Printer=LPT2:", printer, "LPT2: 2"},
      {"Printer=com1", printer, "COM1: 3"},
      {"Printer=com3", printer, "COM3: 5"},
      {"Printer=lpt3", printer, "C:\\OUT.PRN 0"},
      {"News-Read=y", format, "1000"},
      {"News-Read=News", format, "1000"},
      {"News-Read=Mail", format, "0100"},
      {"News-Read=", format, "0010"},
      {"File-Series=y", format, "0010"},
      {"Html-Read=Y", format, "0001"},
      {"Html-Read=n", format, "0010"},
      {"Standard-Config=y", format, "0010"},
  };
  for (const Case& c : cases) {
    state = ProgramState{};
    // The starting values are ones that no line here would set by itself, except for
    // File-Series=y. A line that is ignored thus shows up as "C:\OUT.PRN 0" or "0010", not as a
    // default.
    state.printerDevice = "C:\\OUT.PRN";
    state.printerPort = 0;
    setFormat(state, "0010");
    // The file name was lost with the old state; readText sets it again before each run.
    readText(std::string(c.line) + "\n");
    EXPECT_EQ(c.field(state), c.expected) << c.line;
  }
}

TEST_F(ReadConfigurationTest, MissingOrEmptyFileGivesTheErrorPrompt) {
  makeDir("C:\\ADIR");
  writeFile("C:\\EMPTY.CFG", "");
  // The three names fail in different ways: no such file, a file without any content, and a
  // directory. All must end at the same prompt.
  for (const char* name : {"C:\\NONE.CFG", "C:\\EMPTY.CFG", "C:\\ADIR"}) {
    state.configFileName = name;
    press({"Enter"});
    run([&] { readConfiguration(program); });
    EXPECT_EQ(bottom(), std::string(" Error in name or entries of ") + name +
                            " -- try other file/name: [ENTER]");
    EXPECT_EQ(beeps().back(), 400);
  }
}

// A long name (the default file is one) must leave the prompts' keys visible.
TEST_F(ReadConfigurationTest, PromptsOfALongNameKeepTheirEndings) {
  // Names are shortened at the front, with ".." in place of what was dropped, so the file name
  // itself stays readable. The confirmation keeps the last 44 characters and fills exactly 80
  // columns; the error prompt has longer wording and keeps only 15.
  state.configFileName = "C:\\home\\someone\\.config\\mavrino\\a-rather-long-name.cfg";
  run([&] { readConfiguration(program); });
  EXPECT_EQ(bottom(),
            " Config.File: ..meone\\.config\\mavrino\\a-rather-long-name.cfg  -- Confirm:[ENTER]");
  press({"Enter"});
  run([&] { readConfiguration(program); });
  EXPECT_EQ(bottom(),
            " Error in name or entries of ..r-long-name.cfg -- try other file/name: [ENTER]");
}

TEST_F(ReadConfigurationTest, EnterAtTheErrorPromptAsksForAnotherName) {
  writeFile("C:\\GOOD.CFG", "Header=y\n");
  state.configFileName = "C:\\NONE.CFG";
  // The first Enter confirms the missing file, the second asks for another name, and there the
  // keys run out.
  press({"Enter", "Enter"});
  run([&] { readConfiguration(program); });
  EXPECT_EQ(bottom(), " Read new CFG-File, NAME:");
  EXPECT_EQ(state.showFullHeader, 0);

  // A host path typed there is taken in its DOS form.
  state.configFileName = "C:\\NONE.CFG";
  // After the typed name one Enter ends the input and a further one confirms the new name, as at
  // the start.
  press({"Enter", "Enter", host("C:\\GOOD.CFG"), "Enter", "Enter"});
  run([&] { readConfiguration(program); });
  EXPECT_EQ(state.configFileName, "C:\\GOOD.CFG");
  EXPECT_EQ(state.showFullHeader, 1);
}

TEST_F(ReadConfigurationTest, GivingUpReadsNothing) {
  writeFile("C:\\GOOD.CFG", "Header=y\n");
  // Another key at the error prompt; an empty name; Escape in the browser.
  const std::vector<std::string> scripts[] = {
      keys({"Enter", "x", "Enter"}),
      keys({"Enter", "Enter", "Enter"}),
      keys({"Enter", "Enter", "C:\\*.CFG", "Enter", "Enter", "Esc"}),
  };
  // Some scripts leave keys unread, which are drained at the end of each round so that the next
  // script starts at its own first key.
  for (const auto& script : scripts) {
    state.configFileName = "C:\\NONE.CFG";
    // The browser works with a path too, so a recognisable one is put here to detect if it gets
    // overwritten.
    state.pathParts.spec = "C:\\NEWS\\*.*";
    keySource.add(script);
    run([&] { readConfiguration(program); });
    EXPECT_EQ(state.showFullHeader, 0);
    // Giving up concerns the configuration only and must not be taken as a request to leave the
    // program.
    EXPECT_EQ(state.escapeRequested, 0);
    EXPECT_EQ(state.pathParts.spec, "C:\\NEWS\\*.*");  // the source loop's path is kept
    EXPECT_FALSE(console.isInverted());
    while (keySource.left() > 0) keySource.readKey();
  }
}

// A name with "*" opens the browser on its directory; the file picked there
// is read at once.
TEST_F(ReadConfigurationTest, AWildcardNameIsPickedInTheBrowser) {
  writeFile("C:\\CFG\\MINE.CFG", "Header=y\n");
  // With an empty name there is nothing to confirm, and the run begins directly with typing one.
  state.configFileName = "";
  press({"C:\\CFG\\*.CFG", "Enter", "Enter"});
  run([&] { readConfiguration(program); });
  // The script ends once the browser is open, so its heading is still on the screen.
  EXPECT_EQ(row(3), " Directory: C:\\CFG\\");

  state.configFileName = "";
  press({"C:\\CFG\\*.CFG", "Enter", "Enter", "Down", "Down", "Enter"});  // past "." and ".."
  run([&] { readConfiguration(program); });
  EXPECT_EQ(state.configFileName, "C:\\CFG\\MINE.CFG");
  EXPECT_EQ(state.showFullHeader, 1);
  // No key remains and none was lacking: the picked file needed no second confirmation.
  EXPECT_EQ(keySource.left(), 0u);
}

TEST_F(ReadConfigurationTest, AFunctionKeyAnswerLeavesNoCodeForTheNextPrompt) {
  state.configFileName = "C:\\NONE.CFG";
  // F1 at the error prompt gives up, like any key but Enter.
  press({"Enter", "F1"});
  run([&] { readConfiguration(program); });
  press({"z"});
  // If a part of the F1 code had stayed behind, it would be returned here before the z.
  EXPECT_EQ(console.readKey(), Key("z"));
}

using Display25 = DisplayTest<25>;
using Display43 = DisplayTest<43>;

// Screen rows a Screenlines value gives on this display.
int rowsFor(Program& program, const char* value) {
  // Every value starts from 25 rows, so a result of 25 means the value asked for nothing the
  // display can show.
  program.state.screenRows = 25;
  program.state.pageRows = 24;
  applyScreenLines(program, value);
  // The page is one row shorter than the screen, because the bottom row belongs to the prompts.
  // Both numbers must change together.
  EXPECT_EQ(program.state.pageRows, program.state.screenRows - 1) << value;
  return program.state.screenRows;
}

// A program on a display of the given rows, for tables over display sizes.
struct OnDisplay : ProgramTest {
  explicit OnDisplay(int rows) : ProgramTest(rows) {}
  void TestBody() override {}
  using ProgramTest::program;
};

TEST(ScreenLinesTest, NeedTheRowsOfTheDisplay) {
  struct Case {
    int display;
    const char* value;
    int rows;
  };
  // Values are rounded, then matched to the largest of 25, 43 and 50 rows that both the value and
  // the display allow. On 43 rows, 42.6 becomes 43 and is accepted, while 42.4 becomes 42 and
  // falls to 25. On 50 rows, 49.5 reaches 50, and "43x" counts as 43. Text without a number, like
  // a negative one, gives 25.
  const Case cases[] = {
      {25, "43", 25},  {25, "50", 25},  {25, "99", 25}, {25, "abc", 25},  {25, "24", 25},
      {43, "50", 43},  {43, "99", 43},  {43, "43", 43}, {43, "42.6", 43}, {43, "42.4", 25},
      {43, "25", 25},  {43, "-50", 25}, {50, "50", 50}, {50, "99", 50},   {50, "49.5", 50},
      {50, "43x", 43}, {50, "", 25},
  };
  for (const Case& c : cases) {
    OnDisplay t(c.display);
    EXPECT_EQ(rowsFor(t.program, c.value), c.rows) << c.display << " rows, " << c.value;
  }
}

TEST_F(Display25, ScreenLinesAskedForAreKeptForTheNextSave) {
  EXPECT_EQ(screenLinesToSave(program), 0);  // none asked for: the whole window
  applyScreenLines(program, "43");
  EXPECT_EQ(state.screenRows, 25);
  EXPECT_EQ(screenLinesToSave(program), 43);
}

TEST_F(Display25, ScreenlinesLineOfAFileOnASmallDisplay) {
  writeFile("C:\\TEST.CFG", "Screenlines=43\n");
  state.configFileName = "C:\\TEST.CFG";
  press({"Enter"});
  run([&] { readConfiguration(program); });
  // The same limit holds when the value comes from a file.
  EXPECT_EQ(state.screenRows, 25);
  EXPECT_EQ(state.pageRows, 24);
}

// Taller rows move the bottom row: the confirmation must not stay behind
// as a bar in the middle of the screen.
TEST_F(Display43, TallerRowsLeaveNoPromptOnTheOldBottomRow) {
  writeFile("C:\\TEST.CFG", "Screenlines=43\n");
  state.configFileName = "C:\\TEST.CFG";
  chooseScreenRows(program, 25);
  press({"Enter"});
  run([&] { readConfiguration(program); });
  ASSERT_EQ(state.screenRows, 43);
  EXPECT_EQ(row(25), "");
  EXPECT_TRUE(screen.invertedRows().empty());
}

// 0 is the whole window, fewer rows the old bottom row cleared too; a
// count keeps its rows when the window grows, the whole window follows it.
TEST_F(Display43, ZeroIsTheWholeWindowAndFollowsIt) {
  const std::pair<const char*, int> cases[] = {
      {"0", 43}, {"00", 43}, {"0.2", 43}, {"x", 25}, {"", 25}, {"25", 25}, {"43", 43},
  };
  for (auto [value, rows] : cases) {
    applyScreenLines(program, value);
    EXPECT_EQ(state.screenRows, rows) << value;
    EXPECT_EQ(state.pageRows, rows - 1) << value;
    EXPECT_EQ(state.wholeWindow, rows == 43 && value[0] == '0') << value;
    EXPECT_EQ(screenLinesToSave(program), state.wholeWindow ? 0 : rows) << value;
  }
  writeFile("C:\\TEST.CFG", "Screenlines=25\n");
  state.configFileName = "C:\\TEST.CFG";
  chooseScreenRows(program, 0);
  press({"Enter"});
  run([&] { readConfiguration(program); });
  EXPECT_EQ(state.screenRows, 25);
  EXPECT_TRUE(screen.invertedRows().empty());  // the prompt on row 43 is gone
  followWindow(program, 60);
  EXPECT_EQ(state.screenRows, 25);
  applyScreenLines(program, "0");
  EXPECT_EQ(state.screenRows, 60);
  followWindow(program, 30);
  EXPECT_EQ(state.screenRows, 30);
  EXPECT_EQ(screen.rows(), 30);
  followWindow(program, 20);  // never below 25
  EXPECT_EQ(state.screenRows, 25);
}

TEST_F(ReadConfigurationTest, StartedWithTheFileTheColoursFollowIt) {
  writeFile("C:\\X.CFG", "Screen-Inversion=y\nHeader=y\n");
  // A file named on the command line is still confirmed, hence the Enter queued before the start.
  press({"Enter"});
  runMain({"/c-C:\\X.CFG"});
  EXPECT_EQ(state.showFullHeader, 1);
  EXPECT_EQ(state.screenInverted, 1);
  // The inversion read from the file is already in effect on the console, 7 on 0, without F3 being
  // pressed.
  EXPECT_EQ(console.fgColour(), 7);
  EXPECT_EQ(console.bgColour(), 0);
  EXPECT_EQ(state.configRequested, 0);
}

}  // namespace
