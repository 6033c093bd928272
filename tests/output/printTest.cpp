// F9: the block sent to the printer device, and the question for a device
// when no printer is configured.
#include <filesystem>

#include "core/namespaces.h"
#include "mainLoop.h"
#include "output/OutputTest.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

// Print commands come from the environment, so these tests build a second program with its own
// environment. It uses the fixture's console and drives, which lets the fixture's screen and file
// helpers see what it did.
class PrintTest : public OutputTest {
 protected:
  // Runs the keys on a program whose print queues pipe to these commands.
  Program& withSpoolers(Env spoolers, std::string_view keys, const std::string& source = mail()) {
    // merge keeps the entries already in the fixture's environment and adds those with new names.
    // It takes them out of spoolers, which is a copy.
    Env e = env;
    e.merge(spoolers);
    // The program of an earlier call is destroyed here, so a reference returned by that call must
    // not be used any longer.
    other = std::make_unique<SecondProgram>(
        console, std::map<char, std::string>{{'C', driveC.path()}, {'D', driveD.path()}},
        driveC.path(), shell, e);
    Program& p = other->program;
    // A copy: printer settings made by a test beforehand take effect, but changes made during the
    // run appear in p.state alone.
    p.state = state;
    writeFile("C:\\MAIL\\NEWS.TXT", source);
    p.state.sourceName = "C:\\MAIL\\NEWS.TXT";
    keySource.add(parseKeys(keys));
    run([&] {
      // Starts directly in the reading phase, which is why the source name is set by hand above.
      p.phase = Phase::Read;
      runPhases(p);
    });
    return p;
  }
  std::string printed() { return host("C:\\PRINTED"); }
  // Printed lines end with LF, whatever the source's line ends are.
  static std::string withLf(std::string text) {
    // Turns CRLF into LF. Text with bare CR line ends would lose its line breaks.
    std::erase(text, '\r');
    return text;
  }
  std::unique_ptr<SecondProgram> other;
};

TEST_F(PrintTest, PrintQueuePipesTheBlockToItsCommand) {
  Env lpt{{"MAVRINO_PRINT_LPT1", "cat >> " + shellQuote(printed())}};
  Program& p = withSpoolers(lpt, "Right F9 " + toRow(7) + " F1 " + toRow(9) + " F2 F9");
  // The command appends, so the file holds both jobs in order: the whole item, then rows 7 and 8.
  // The row where F2 is pressed is not part of the block.
  EXPECT_EQ(readFile("C:\\PRINTED"), withLf(item(mail(), 2)) + "Line two\nLine three\n");
  // A successful print clears the mark.
  EXPECT_EQ(p.state.markTop, 0);
  EXPECT_TRUE(bottom().starts_with(" Msg.# 2 "));
}

// A printer given bare CR line ends would print every line over the first.
TEST_F(PrintTest, WholeItemIsPrintedWithLfLineEnds) {
  Env lpt{{"MAVRINO_PRINT_LPT1", "cat >> " + shellQuote(printed())}};
  // Bare CR, CRLF, and a last line without an end, which gets one in print.
  const std::pair<std::string, std::string> sources[] = {
      {"From: a\rSubject: b\r\rHello\r.\rNext\r", "From: a\nSubject: b\n\nHello\n.\nNext\n"},
      {"From: a\r\n\r\nHello\r\n.\r\nNext\r\n", "From: a\n\nHello\n.\nNext\n"},
      {"Hello\nlast line without end", "Hello\nlast line without end\n"},
  };
  for (const auto& [source, lines] : sources) {
    // The command appends, so output left from the case before would be compared too.
    std::filesystem::remove(printed());
    withSpoolers(lpt, "F9", source);
    EXPECT_EQ(readFile("C:\\PRINTED"), lines) << source;
  }
}

TEST_F(PrintTest, WithoutPrinterTheTypedDeviceBecomesThePrinter) {
  // A path is written as a file, while a port name is led to the command set for it, even in lower
  // case.
  const std::pair<std::string, std::string> devices[] = {{"C:\\PRN.TXT", "C:\\PRN.TXT"},
                                                         {"com1:", "C:\\PRINTED"}};
  for (const auto& [device, output] : devices) {
    state.printerPort = 0;
    Env com{{"MAVRINO_PRINT_COM1", "cat >> " + shellQuote(printed())}};
    Program& p = withSpoolers(com, "F9 " + device + " Enter");
    EXPECT_EQ(readFile(output), withLf(item(mail(), 1))) << device;
    EXPECT_EQ(p.state.printerDevice, device);
    EXPECT_EQ(p.state.printerPort, 1);
  }
}

TEST_F(PrintTest, DeviceThatDoesNotOpenOnlyBeeps) {
  state.printerPort = 0;
  withSpoolers({}, "F9");
  EXPECT_EQ(bottom(), " No printer configured - type device (LPTn:/COMn:/PRN) ==>");
  Program& p = withSpoolers({}, "F9 C:\\NODIR\\P.TXT Enter");
  // The failed device is not kept, so the next F9 has to ask again.
  EXPECT_EQ(p.state.printerDevice, "LPT1:");
  EXPECT_EQ(p.state.printerPort, 0);
  EXPECT_EQ(beeps(), std::vector<int>{800});
  EXPECT_FALSE(exists("C:\\NODIR"));
}

// The marked block stays for another try.
TEST_F(PrintTest, SpoolerThatFailsIsReported) {
  state.printerDevice = "LPT2:";
  Program& p = withSpoolers({{"MAVRINO_PRINT_LPT2", "exit 1"}},
                            "Right " + toRow(7) + " F1 " + toRow(9) + " F2 F9");
  EXPECT_EQ(bottom(), " Print failed, printer not ready: LPT2:  [any key]");
  // F2 on row 9 ends the block at row 8.
  EXPECT_EQ(p.state.markTop, 7);
  EXPECT_EQ(p.state.markEnd, 8);
}

}  // namespace
