#include "core/Console.h"
#include "core/Terminal.h"
#include "support/TestProgram.h"

namespace {

class ConsoleTest : public ProgramTest {};

// Records what a real terminal would be told, in order.
class RecordingTerminal : public Terminal {
 public:
  std::vector<std::string> events;
  void present(const Screen& screen, int, int) override {
    events.push_back("show " + screen.row(1));
  }
  void bell() override {}
  void suspend(bool) override { events.push_back("suspend"); }
  void resume() override { events.push_back("resume"); }
};

// A command gets the terminal as the screen was last drawn: a screen
// cleared for the editor is clear when the editor starts.
TEST_F(ConsoleTest, TheTerminalIsHandedOverShowingTheScreenAsItIs) {
  RecordingTerminal terminal;
  Console c(screen, keySource, &terminal);
  c.write("listing");
  c.present();
  c.clearScreen();
  c.suspendTerminal();
  ASSERT_GE(terminal.events.size(), 2u);
  EXPECT_EQ(terminal.events[terminal.events.size() - 2], "show ");
  EXPECT_EQ(terminal.events.back(), "suspend");
}

// Reads for one answer drop the mouse and keep a resize for the next
// screen that lays itself out; that one gets both, the resize first.
TEST_F(ConsoleTest, EventsReachOnlyTheScreensThatAskForThem) {
  press({"WheelDown:3:3", "Resize:40", "Click:1:1", "x", "Resize:30", "y", "WheelUp:2:2"});
  EXPECT_EQ(console.readKey(), Key("x"));
  EXPECT_EQ(console.readKeyOrEvent(), Key::resize(40));
  EXPECT_EQ(console.readKey(), Key("y"));  // a resize on the way is kept again
  EXPECT_EQ(console.readKeyOrEvent(), Key::resize(30));
  EXPECT_EQ(console.readKeyOrEvent(), Key::mouse(Key::Mouse::WheelUp, 2, 2));
  press({"Click:4:4", "z"});
  EXPECT_EQ(console.pollKey(), Key("z"));
}

// A row's count of writes moves with every write to it and with a cleared
// screen, and only then: a cursor move or text dropped past column 80 is none.
TEST_F(ConsoleTest, EachRowCountsTheWritesToIt) {
  const std::uint64_t bottom = console.rowWrites(25);
  console.moveTo(3, 1);
  console.write("page text");
  console.moveTo(25, 1);
  EXPECT_EQ(console.rowWrites(25), bottom);
  console.moveTo(25, 80);
  console.write("x");
  const std::uint64_t once = console.rowWrites(25);
  EXPECT_GT(once, bottom);
  console.write("past the row");
  EXPECT_EQ(console.rowWrites(25), once);
  console.clearRow(25);
  EXPECT_GT(console.rowWrites(25), once);
  const std::uint64_t page = console.rowWrites(3);
  console.clearScreen();
  EXPECT_GT(console.rowWrites(3), page);
}

TEST_F(ConsoleTest, NumberFormHasSignPositionAndTrailingBlank) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {12, "[ 12 ]"}, {0, "[ 0 ]"}, {-3, "[-3 ]"}, {1234567890123, "[ 1234567890123 ]"}};
  for (auto [n, expected] : cases) {
    console.clearScreen();
    console.write("[");
    console.writeNumber(n);
    console.write("]");
    EXPECT_EQ(row(1), expected);
  }
}

// An extended key is one key: it leaves no code behind for the next read.
TEST_F(ConsoleTest, ReadKeyAndAnswerKeyTakeExtendedKeysWhole) {
  press({"F1", "x", "Up", "y"});
  EXPECT_EQ(console.readKey(), key::F1);
  EXPECT_EQ(console.pollKey(), Key("x"));
  EXPECT_EQ(console.answerKey(), key::Up);
  EXPECT_EQ(console.readKey().bytes(), "y");
}

TEST_F(ConsoleTest, PollKeyReturnsExtendedKeysWhole) {
  press({"F1"});
  EXPECT_EQ(console.pollKey().bytes(), std::string("\0;", 2));
  EXPECT_TRUE(console.pollKey().empty());
}

TEST_F(ConsoleTest, LineInputEditsWithBackspaceAndStaysOnItsRow) {
  press({"ab", "Bksp", "c", "F1", "Enter"});
  console.clearRow(25);
  std::string got = console.lineInput("Name: ");
  EXPECT_EQ(got, "ac");
  EXPECT_EQ(row(25), " Name: ac");
  EXPECT_EQ(console.cursorRow(), 25);
}

// A line wider than the row shows its tail from a whole character on.
TEST_F(ConsoleTest, LineInputTailNeverStartsInsideAWideCharacter) {
  std::string typed = "中" + std::string(71, 'a');
  press({"中"});
  keySource.add(std::vector<std::string>(71, "a"));
  keySource.add({"\r"});
  console.clearRow(25);
  EXPECT_EQ(console.lineInput("Name: "), typed);
  EXPECT_EQ(row(25), " Name: " + std::string(71, 'a'));
}

TEST_F(ConsoleTest, LineInputWithEnterAloneIsEmptyAndCursorAfterPrompt) {
  press({"Enter"});
  console.moveTo(25, 2);
  EXPECT_EQ(console.lineInput("Q: "), "");
  EXPECT_EQ(console.cursorColumn(), 5);
}

TEST_F(ConsoleTest, EightyCharactersKeepTheCursorOnTheRow) {
  console.clearRow(25);
  console.moveTo(25, 1);
  console.write(std::string(80, 'x'));
  EXPECT_EQ(console.cursorRow(), 25);
  console.clearRow(25);
  console.write("after");
  EXPECT_EQ(row(25), " after");
}

TEST_F(ConsoleTest, OutsideTextIsShownSafely) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\x1b[2Jb", "a←[2Jb"},          // an escape sequence becomes a glyph
      {"\xc9\xcd\xbb", "╔═╗"},          // code page 437 box art, not UTF-8
      {"caf\xc3\xa9", "café"},          // valid UTF-8 stays UTF-8
      {"x\xc2\x9by", "x?y"},            // C1 control in UTF-8
      {std::string("n\0l", 3), "n l"},  // NUL as a blank
      {"\x7f", "⌂"},
  };
  for (const auto& [in, shown] : cases) {
    console.clearScreen();
    console.write(in);
    EXPECT_EQ(row(1), shown);
  }
}

TEST_F(ConsoleTest, WideCharactersTakeTwoColumns) {
  console.clearScreen();
  console.write("日本x");
  EXPECT_EQ(console.cursorColumn(), 6);
  EXPECT_EQ(row(1), "日本x");
}

TEST_F(ConsoleTest, RowProbeFollowsTheDisplay) {
  EXPECT_TRUE(console.rowExists(25));
  EXPECT_FALSE(console.rowExists(43));
  EXPECT_FALSE(console.rowExists(50));
}

TEST_F(ConsoleTest, ClearRowLeavesCursorAtColumnTwoInTheCurrentPair) {
  console.setInverted();
  console.clearRow(25);
  EXPECT_EQ(console.cursorColumn(), 2);
  EXPECT_EQ(screen.invertedRows(), std::vector<int>{25});
  console.beep();
  EXPECT_EQ(beeps(), std::vector<int>{800});
}

}  // namespace
