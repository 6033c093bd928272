// The option bar of the viewer: its fields, the header, format and colour
// keys, printing, and the way into the configuration editor.
#include "config/optionBar.h"
#include "configTestSupport.h"
#include "core/namespaces.h"
#include "core/text.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

// Each test queues keys, runs the option bar and checks the bottom row together with the settings
// the keys changed. F1, F2 and F3 change a setting and keep the bar open, while F9 and Esc leave
// it. Tests of leaving queue an extra "x" and read it back afterwards: had the bar still been
// running, it would have taken that key. Settings persist between runs in one test, so later steps
// build on earlier ones.
class OptionBarTest : public ProgramTest {
 protected:
  void bar(std::initializer_list<std::string_view> k) {
    press(k);
    run([&] { optionBar(program); });
  }
  // The second and third fields start at fixed columns, after 15 and 37 characters, whatever the
  // length of the values before them. "OFF" fills the first field to 14, so a single blank follows
  // it.
  static std::string barRow(const std::string& header, const std::string& format) {
    std::string r = " F1:Header:" + header;
    r.resize(15, ' ');
    r += "F2:Type:" + format;
    r.resize(37, ' ');
    return r + "F3:Invert Scr. F8:Configure  F9:Lpt1 [ESC]";
  }
};

TEST_F(OptionBarTest, ShowsItsFieldsAndF1TogglesTheHeader) {
  bar({});
  EXPECT_EQ(bottom(), barRow("OFF", "Newsgroup"));
  EXPECT_EQ(screen.invertedRows(), std::vector<int>{25});
  // The bar's row is drawn inverted, but the console must be back to normal for whatever is
  // written next.
  EXPECT_FALSE(console.isInverted());
  bar({"F1"});
  EXPECT_EQ(bottom(), barRow("ON", "Newsgroup"));
  EXPECT_EQ(state.showFullHeader, 1);
  // F1 switches the header off again, while x and F6 have no meaning here and must change nothing.
  bar({"F1", "x", "F6"});
  EXPECT_EQ(state.showFullHeader, 0);
  EXPECT_EQ(bottom(), barRow("OFF", "Newsgroup"));
}

TEST_F(OptionBarTest, F2CyclesTheFormatBackToNewsMail) {
  const std::pair<const char*, const char*> steps[] = {{"Mail/headed", "0100"},
                                                       {"File-Series", "0010"},
                                                       {"Html/ASCII", "0001"},
                                                       {"Newsgroup", "1000"}};
  // Each run starts from the format the one before it left, so the order of the steps is part of
  // the test.
  for (auto [name, flags] : steps) {
    bar({"F2"});
    EXPECT_EQ(bottom(), barRow("OFF", name));
    EXPECT_EQ(formatFlags(state), flags);
  }
  // With no flag set at all, one F2 still arrives at a valid format.
  setFormat(state, "0000");
  bar({"F2"});
  EXPECT_EQ(state.format, Format::NewsMail);
}

TEST_F(OptionBarTest, F3InvertsTheColoursAtOnce) {
  bar({"F3"});
  EXPECT_EQ(state.screenInverted, 1);
  // Here the colours change along with the setting, whereas the editor's inversion field leaves
  // them alone until later.
  EXPECT_EQ(console.fgColour(), 7);
  EXPECT_EQ(console.bgColour(), 0);
  EXPECT_TRUE(screen.hasInverted(25));
  bar({"F3"});
  EXPECT_EQ(state.screenInverted, 0);
  EXPECT_EQ(console.fgColour(), 0);
  EXPECT_EQ(console.bgColour(), 7);
}

TEST_F(OptionBarTest, EscapeLeavesTheBar) {
  std::vector<std::string> before = settingsOf(program);
  bar({"Esc", "x"});
  EXPECT_EQ(keySource.readKey(), "x");
  EXPECT_EQ(settingsOf(program), before);
  EXPECT_TRUE(beeps().empty());
}

TEST_F(OptionBarTest, F9PrintsEightyColumnLinesAndKeepsTheMarks) {
  state.itemLineCount = 10;
  // Entry 0 is a filler, so that index n holds line n of the item.
  program.textBuffer = {""};
  for (int n = 1; n <= 10; ++n) program.textBuffer.push_back("line " + std::to_string(n));
  struct Case {
    std::int64_t markTop, markEnd, first, last;
  };
  const Case cases[] = {{5, 7, 5, 7}, {5, 0, 5, 5}, {0, 0, 1, 10}};
  int device = 0;
  for (const Case& c : cases) {
    state.markTop = c.markTop;
    state.markEnd = c.markEnd;
    // Every case prints to a file of its own, so no output of an earlier case can mix in.
    state.printerDevice = "C:\\PRINT" + std::to_string(++device) + ".TXT";
    bar({"F9", "x"});
    std::string expected;
    for (std::int64_t n = c.first; n <= c.last; ++n)
      expected += padToWidth("line " + std::to_string(n), 80) + "\n";
    EXPECT_EQ(readFile(state.printerDevice), expected) << c.markTop << "-" << c.markEnd;
    EXPECT_EQ(state.markTop, c.markTop);
    EXPECT_EQ(state.markEnd, c.markEnd);
    EXPECT_EQ(keySource.readKey(), "x");  // the bar was left
  }
  EXPECT_TRUE(beeps().empty());
}

TEST_F(OptionBarTest, F9OnADeviceThatCannotBeOpenedBeeps) {
  state.itemLineCount = 2;
  // The folder does not exist, so opening the device fails; one beep is expected and the bar is
  // left just as after a successful print.
  state.printerDevice = "C:\\NODIR\\PRINT.TXT";
  bar({"F9", "x"});
  EXPECT_EQ(beeps(), std::vector<int>{800});
  EXPECT_EQ(keySource.readKey(), "x");
}

// With no printer configured (an emptied printer field) the bar asks for a
// device, as the viewer's own print does.
TEST_F(OptionBarTest, F9WithoutAPrinterAsksForTheDevice) {
  state.itemLineCount = 1;
  program.textBuffer = {"", "only line"};
  // This pair, a port name with port 0, is what the editor leaves after its printer field was
  // emptied.
  state.printerDevice = "lpt1:";
  state.printerPort = 0;
  bar({"F9"});
  EXPECT_EQ(bottom(), " No printer configured - type device (LPTn:/COMn:/PRN) ==>");

  bar({"F9", "C:\\NODIR\\P.TXT", "Enter", "x"});  // a device that does not open
  EXPECT_EQ(beeps(), std::vector<int>{800});
  // A device that failed is not taken over: the port stays 0, and the next F9 asks again.
  EXPECT_EQ(state.printerPort, 0);
  EXPECT_EQ(keySource.readKey(), "x");

  bar({"F9", "C:\\TYPED.TXT", "Enter", "x"});
  EXPECT_EQ(readFile("C:\\TYPED.TXT"), padToWidth("only line", 80) + "\n");
  EXPECT_EQ(state.printerDevice, "C:\\TYPED.TXT");
  // A device that opened is kept, and port 1 marks that a printer is now configured.
  EXPECT_EQ(state.printerPort, 1);
  EXPECT_EQ(keySource.readKey(), "x");
}

TEST_F(OptionBarTest, EscapeInTheEditorLeavesTheBarToo) {
  // One Esc has to end both the editor and the bar beneath it, which leaves the x unread.
  bar({"F8", "Esc", "x"});
  EXPECT_EQ(state.escapeRequested, 1);
  EXPECT_EQ(keySource.readKey(), "x");
  EXPECT_NE(screen.text().find("F5: Save"), std::string::npos);  // the editor was shown
  EXPECT_TRUE(beeps().empty());
}

}  // namespace
