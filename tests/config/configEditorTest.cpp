// The configuration editor: the form, moving between fields, and what a
// typed value sets.
#include "config/configEditor.h"
#include "config/configFields.h"
#include "configTestSupport.h"
#include "core/namespaces.h"
#include "core/text.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

// Each edit runs the editor until Escape or until the keys are used up. Settings stay in the
// program between two edits of one test, so a later edit starts from what the earlier one left;
// tests that loop over cases set the state they need anew.
class ConfigEditorTest : public ProgramTest {
 protected:
  void edit(std::initializer_list<std::string_view> k) {
    press(k);
    run([&] { configEditor(program); });
  }
  // For key lists put together in a loop. The key source takes the strings that keys() makes, not
  // the key names, so repeat and the callers translate them first.
  void editKeys(const std::vector<std::string>& k) {
    keySource.add(k);
    run([&] { configEditor(program); });
  }
  // A field row: label, value and the right border at column 74.
  static std::string fieldRowText(int field, const std::string& value) {
    // Label and value are padded to 73 columns but not cut, so a test with a longer value has to
    // cut it first.
    return padToWidth(std::string(fieldLabel(field)) + value, 73) + "│";
  }
  static std::vector<std::string> repeat(const char* k, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(keys({k})[0]);
    return out;
  }
};

TEST_F(ConfigEditorTest, FormShowsEverySettingAndEntersFieldOne) {
  program.config.mailPath = "C:\\Mail";
  state.printerDevice = "COM2:";
  state.editorCommand = "nano";
  edit({});
  std::string rule;
  // The corner in column 8 and 65 strokes put the right corner in column 74, in line with the
  // border of the field rows.
  for (int i = 0; i < 65; ++i) rule += "─";
  EXPECT_EQ(row(1), "                             Configure MAVRINOer:");
  EXPECT_EQ(row(2), "       ┌" + rule + "┐");
  EXPECT_EQ(row(3), fieldRowText(1, "C:\\Mail"));
  EXPECT_EQ(row(4), fieldRowText(2, ""));
  EXPECT_EQ(row(11), fieldRowText(9, "n"));
  EXPECT_EQ(row(12), fieldRowText(10, "0"));  // no count chosen: the whole window
  EXPECT_EQ(row(14), fieldRowText(12, "y"));
  EXPECT_EQ(row(16), fieldRowText(14, "n"));
  EXPECT_EQ(row(17), fieldRowText(15, "COM2:"));
  EXPECT_EQ(row(18), fieldRowText(16, "nano"));
  EXPECT_EQ(row(19), "       └" + rule + "┘");
  EXPECT_EQ(row(20), "        Move: Tab / Up / Down    ENTER: confirm    F5: Save     ESC: Exit");
  EXPECT_EQ(row(21), "");
  EXPECT_EQ(row(22),
            "    No entry (shown) makes MAVRINOER to use own defaults (cf. MAVRINO.TXT !)");
  EXPECT_EQ(row(25), "    NAMEs (to be edited eventually).");
  EXPECT_TRUE(screen.invertedRows().empty());
  EXPECT_EQ(console.cursorRow(), 3);
  // Values begin in column 34 and the cursor stands just past the value: "C:\Mail" has 7
  // characters, which gives column 41.
  EXPECT_EQ(console.cursorColumn(), 34 + 7);

  // One format at a time: a converted page's text is read as Html.
  setFormat(state, "0002");
  edit({});
  EXPECT_EQ(row(14), fieldRowText(12, "n"));
  EXPECT_EQ(row(16), fieldRowText(14, "y"));
}

// A value wider than the form is edited in full, but the row it leaves
// gets its border back.
TEST_F(ConfigEditorTest, ALongValueLeavesTheBorderWhole) {
  // The path has 52 characters, of which the row shows 39, in columns 34 to 72. Column 73 stays
  // blank and the border follows in 74.
  const std::string path = "C:\\home\\someone\\mail\\a-folder-with-a-long-name\\inbox";
  program.config.mailPath = path;
  edit({"Enter"});
  EXPECT_EQ(program.config.mailPath, path);
  EXPECT_EQ(row(3), fieldRowText(1, cutToWidth(path, 39)));
  // Typing goes on at the end of the value, so the x lands beyond the cut: the setting grows while
  // the row looks the same.
  edit({"x", "Enter"});
  EXPECT_EQ(program.config.mailPath, path + "x");
  EXPECT_EQ(row(3), fieldRowText(1, cutToWidth(path, 39)));
}

TEST_F(ConfigEditorTest, MovingOverUntouchedFieldsChangesNothingButThePrinter) {
  for (const char* format : {"1000", "0100", "0010", "0002"}) {
    for (const char* move : {"Enter", "Tab", "Down"}) {
      state = ProgramState{};
      // The blanks around the path and the capital in the editor command would give away a field
      // that trims or changes the case of its value when the cursor merely passes.
      program.config.mailPath = " C:\\Mail ";
      state.editorCommand = "Nano -w";
      state.screenInverted = 1;
      state.showFullHeader = 1;
      setFormat(state, format);
      state.printerDevice = "C:\\PRINT.TXT";
      state.printerPort = 1;
      std::vector<std::string> before = settingsOf(program);
      // As many moves as there are fields pass over every one and come round to field one again.
      editKeys(repeat(move, fieldCount));
      EXPECT_EQ(state.printerDevice, "LPT1:");  // entering the field took the device of port 1
      // The device is put back so that the comparison covers all the other settings; its change
      // was checked just above.
      state.printerDevice = "C:\\PRINT.TXT";
      EXPECT_EQ(settingsOf(program), before) << format << " " << move;
      EXPECT_EQ(console.cursorRow(), fieldRow(1));
    }
  }
}

TEST_F(ConfigEditorTest, EnteringThePrinterFieldShowsThePortDevice) {
  state.printerDevice = "C:\\PRINT.TXT";
  state.printerPort = 3;
  // Up from field one goes round to field 16, and the second Up reaches the printer, field 15.
  edit({"Up", "Up"});
  EXPECT_EQ(state.printerDevice, "com1:");
  EXPECT_EQ(row(17), fieldRowText(15, "com1:"));
  EXPECT_EQ(console.cursorColumn(), 34 + 5);
}

TEST_F(ConfigEditorTest, UpOnFieldOneGoesToFieldSixteen) {
  state.editorCommand = "vim";
  edit({"Up"});
  EXPECT_EQ(console.cursorRow(), fieldRow(16));
  EXPECT_EQ(console.cursorColumn(), 34 + 3);
}

TEST_F(ConfigEditorTest, ScreenLinesTypedAreSavedForTheNextStart) {
  const std::pair<const char*, const char*> cases[] = {
      {"43", "43"}, {"0", "0"}, {"99", "25"}, {"50", "50"}};
  for (auto [typed, saved] : cases) {
    state.configFileName = "C:\\S.CFG";
    program.config.screenLines = 50;
    // Nine moves lead to field 10, which shows the 50 set above; two Backspaces empty it before
    // the new number is typed.
    std::vector<std::string> k = repeat("Down", 9);
    for (const auto& more : keys({"Bksp", "Bksp", typed, "Enter", "F5", "Enter"}))
      k.push_back(more);
    editKeys(k);
    EXPECT_NE(readFile("C:\\S.CFG").find("\nScreenlines=" + std::string(saved) + "\n"),
              std::string::npos)
        << typed;
    // The window of this run keeps its 25 rows, one of them outside the page; the number typed
    // only goes into the file.
    EXPECT_EQ(state.screenRows, 25);
    EXPECT_EQ(state.pageRows, 24);
    EXPECT_EQ(console.cursorRow(), fieldRow(1));  // the form is drawn anew
    // The row shows the number as it was saved, so a typed 99 appears as 25.
    EXPECT_EQ(row(12), fieldRowText(10, saved)) << typed;
  }
}

TEST_F(ConfigEditorTest, FormatFieldTakesItsFirstLetter) {
  std::vector<std::string> k = repeat("Down", 11);
  for (const auto& more : keys({"Bksp", "Bksp", "Bksp", "Bksp", "mail", "Enter"}))
    k.push_back(more);
  editKeys(k);
  EXPECT_EQ(state.format, Format::FuzzyMail);
  EXPECT_EQ(row(14), fieldRowText(12, "Mail"));

  // Here field 12 shows "n", and the typed x makes it "nx". The first letter is still n, so the
  // format chosen before stays.
  setFormat(state, "0010");
  k = repeat("Down", 11);
  for (const auto& more : keys({"x", "Enter"})) k.push_back(more);
  editKeys(k);
  EXPECT_EQ(formatFlags(state), "0010");
}

TEST_F(ConfigEditorTest, TypedValuesOfTheSwitchFields) {
  struct Case {
    int field;
    const char* typed;
    std::function<int(const ProgramState&)> value;
    int expected;
  };
  auto inverted = [](const ProgramState& s) { return s.screenInverted; };
  auto header = [](const ProgramState& s) { return s.showFullHeader; };
  auto digit = [](const ProgramState& s, std::size_t i) { return formatFlags(s)[i] - '0'; };
  // Two flags are packed into one number: 10 means that the chosen format is on and the first one
  // off. A result of 11 would mean that both were on, and 1 that nothing had changed.
  auto series = [&](const ProgramState& s) { return digit(s, 2) * 10 + digit(s, 0); };
  auto html = [&](const ProgramState& s) { return digit(s, 3) * 10 + digit(s, 0); };
  auto port = [](const ProgramState& s) { return s.printerPort; };
  // Blanks around a value do not count, and j means yes in field 11 but not in field 9. The
  // printer ports are numbered lpt1, lpt2, com1, com2 from 1 to 4, in either case and with or
  // without the colon. Both prn and lpt3 give port 1, and an unknown name gives 0.
  const Case cases[] = {
      {9, " 1 ", inverted, 1}, {9, "j", inverted, 0}, {11, "J", header, 1},  {11, "x", header, 0},
      {13, "y", series, 10},   {14, "1", html, 10},   {15, "lpt2", port, 2}, {15, "COM2:", port, 4},
      {15, "lpt3", port, 1},   {15, "prn", port, 1},  {15, "x", port, 0},
  };
  for (const Case& c : cases) {
    // A fresh state for each case keeps a value set by one from passing as the result of the next.
    state = ProgramState{};
    std::vector<std::string> k = repeat("Down", c.field - 1);
    // Five Backspaces empty even a device name such as "lpt1:"; on the shorter values the surplus
    // ones do nothing.
    for (const auto& more : keys({"Bksp", "Bksp", "Bksp", "Bksp", "Bksp", c.typed, "Enter"}))
      k.push_back(more);
    editKeys(k);
    EXPECT_EQ(c.value(state), c.expected) << c.field << " " << c.typed;
  }
  EXPECT_EQ(console.fgColour(), 0);  // the colours wait for the next start or F3
}

TEST_F(ConfigEditorTest, EmptiedPrinterFieldMeansNoPrinter) {
  state.printerPort = 1;
  edit({"Up", "Up", "Bksp", "Bksp", "Bksp", "Bksp", "Bksp", "Enter"});
  EXPECT_EQ(state.printerPort, 0);
  // The device name is not empty even now, so it is port 0 that says there is no printer.
  EXPECT_EQ(state.printerDevice, "lpt1:");
}

TEST_F(ConfigEditorTest, EscapeWhileEditingIsIgnored) {
  program.config.mailPath = "C:\\M";
  // Once a has been typed, Tab, F5 and Up are ignored as well as Esc. Had one of them moved the
  // cursor, the b would not have joined the a in field one. Enter then sets the value and moves on
  // to field two.
  edit({"a", "Esc", "Tab", "F5", "Up", "b", "Enter"});
  EXPECT_EQ(program.config.mailPath, "C:\\Mab");
  EXPECT_EQ(state.escapeRequested, 0);
  EXPECT_EQ(console.cursorRow(), fieldRow(2));
}

TEST_F(ConfigEditorTest, EscapeLeavesAndKeepsCommittedValues) {
  edit({"x", "Enter", "Esc", "y"});
  EXPECT_EQ(program.config.mailPath, "x");
  EXPECT_EQ(state.escapeRequested, 1);
  // The y is still waiting, which shows that the editor read no key after Escape.
  EXPECT_EQ(keySource.left(), 1u);
}

TEST_F(ConfigEditorTest, AFailedSaveIsReportedAndTheEditorGoesOn) {
  // BLOCK is a plain file, so no file can be made beneath it and the save has to fail.
  writeFile("C:\\BLOCK", "");
  state.configFileName = "C:\\BLOCK\\X.CFG";
  // The keys end with the failed save, so the message is still on the bottom row when the test
  // looks. The second edit goes on with more keys, to show that the form remains and Esc still
  // leaves it.
  edit({"Tab", "F5", "Enter"});
  EXPECT_EQ(bottom().rfind(" Not saved - ", 0), 0u) << bottom();
  edit({"Tab", "F5", "Enter", "x", "Tab", "Esc"});
  EXPECT_EQ(row(1), "                             Configure MAVRINOer:");
  EXPECT_EQ(state.escapeRequested, 1);
}

}  // namespace
