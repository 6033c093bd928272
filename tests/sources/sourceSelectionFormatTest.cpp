// The format choice, the read step, the way a series file skips the
// prompts, the return from the viewer and a host path on the command line.
#include "sources/fileSeries.h"
#include "sources/sourceSelection.h"
#include "support/TestProgram.h"

namespace {

// The four format prompts stand in the order in which other keys step through them.
const std::string mailPrompt =
    " Source file: Mail/News format - [ENTER] to read, other key to toggle mode";
const std::string fuzzyPrompt =
    " Source file: poor-format MAIL - [ENTER] to read, other key to toggle mode";
const std::string seriesPrompt =
    " Source: (Mail-)File series - [ENTER] to read, other key to toggle mode";
const std::string htmlPrompt =
    " Source file: Html or ASCII/Text - [ENTER] to read, other key to toggle mode";
// Asked after Enter at the file-series prompt, and shown inverted, unlike the format prompts.
const std::string seriesQuestion =
    " File series / use: - file root name: [R] - file extension: [E] - all: [*]";

class FormatChoiceTest : public ProgramTest {
 protected:
  FormatChoiceTest() {
    writeFile("C:\\MAIL\\NEWS.TXT", "x");
    state.sourceName = "C:\\MAIL\\NEWS.TXT";
  }
  // Runs the format choice; Phase::End when it was still waiting for a key.
  Phase choose() {
    // When the keys run out inside the phase, the assignment never happens and next keeps the
    // value End.
    Phase next = Phase::End;
    run([&] { next = formatChoicePhase(program); });
    return next;
  }
  // A series of two files in C:\MAIL\ as the viewer leaves it after
  // stepping to file 2.
  void steppedToSecondOf(const std::string& first, const std::string& second) {
    program.sources.seriesDir = "C:\\MAIL\\";
    // File 2 must be at index 2, so index 0 is filled with an empty name. The number, count, kind
    // and source name below have to fit this list, as seriesFileName looks the name up by number.
    program.seriesList = {"", first, second};
    state.seriesFileCount = 2;
    state.seriesFileNo = 2;
    state.seriesKind = 1;
    state.sourceName = seriesFileName(program, 2);
  }
  // One digit stands for each format in cycling order, so "0100" is poor-format mail.
  std::string formats() const { return formatFlags(state); }
};

TEST_F(FormatChoiceTest, OtherKeysCycleThroughTheFourFormats) {
  // The fifth entry repeats the first, to show that the cycle wraps around.
  const std::pair<std::string, std::string> cycle[] = {
      {mailPrompt, "1000"}, {fuzzyPrompt, "0100"}, {seriesPrompt, "0010"},
      {htmlPrompt, "0001"}, {mailPrompt, "1000"},
  };
  for (const auto& [prompt, flags] : cycle) {
    // The first round has no key and shows the starting format. In each later round the F1 pressed
    // at the end of the round before moves the format on by one, and the phase then waits again.
    EXPECT_EQ(choose(), Phase::End);
    EXPECT_EQ(bottom(), prompt);
    EXPECT_FALSE(screen.hasInverted(25));
    EXPECT_EQ(formats(), flags);
    press({"F1"});  // an extended key is one key too
  }
}

// Escape also counts as a step: News/Mail becomes poor-format mail before the phase is left, and
// from the fourth format it wraps to the first.
TEST_F(FormatChoiceTest, EscapeMovesTheFormatOnAndGoesBackToTheSourcePrompt) {
  press({"Esc"});
  EXPECT_EQ(choose(), Phase::SourcePrompt);
  EXPECT_EQ(formats(), "0100");
  setFormat(state, "0002");
  press({"Esc"});
  EXPECT_EQ(choose(), Phase::SourcePrompt);
  EXPECT_EQ(formats(), "1000");
}

TEST_F(FormatChoiceTest, NoFormatSetStartsAtNewsMail) {
  // The fixture's file holds only "x", which is not mark-up, so the choice falls to News/Mail.
  state.format = Format::None;
  EXPECT_EQ(choose(), Phase::End);
  EXPECT_EQ(bottom(), mailPrompt);
  EXPECT_EQ(formats(), "1000");
}

// A page of mark-up starts at Html/ASCII unless a switch chose the
// format; the next source without mark-up starts at the format before.
TEST_F(FormatChoiceTest, PageOfMarkupStartsAtHtml) {
  const std::string page = "<html><head><title>x</title></head><body>y</body></html>\n";
  struct Case {
    const char* flags;
    bool fromSwitch;
    std::string bytes;
    const std::string& prompt;
  };
  const Case cases[] = {
      {"0000", false, page, htmlPrompt},
      {"1000", false, page, htmlPrompt},
      {"0100", false, page, htmlPrompt},
      {"0010", false, page, htmlPrompt},
      {"1000", true, page, mailPrompt},
      {"0100", true, page, fuzzyPrompt},
      {"1000", false, "x\n", mailPrompt},
      {"0100", false, "plain\n", fuzzyPrompt},
      // The guess looks at the head of a file only: a first line of 2 MB
      // is not read to its end.
      {"1000", false, std::string(2 << 20, 'x') + "\n" + page, mailPrompt},
  };
  for (const Case& c : cases) {
    writeFile("C:\\MAIL\\NEWS.TXT", c.bytes);
    setFormat(state, c.flags);
    state.formatFromCommandLine = c.fromSwitch;
    program.sources.beforeHtmlGuess.reset();
    EXPECT_EQ(choose(), Phase::End);
    EXPECT_EQ(bottom(), c.prompt) << c.flags << " " << c.fromSwitch << " " << c.bytes.substr(0, 80);
  }
  state.formatFromCommandLine = false;
  setFormat(state, "0100");
  writeFile("C:\\MAIL\\PAGE.HTM", page);
  state.sourceName = "C:\\MAIL\\PAGE.HTM";
  EXPECT_EQ(choose(), Phase::End);
  EXPECT_EQ(bottom(), htmlPrompt);
  writeFile("C:\\MAIL\\BOX.TXT", "From: a\n\nb\n");
  state.sourceName = "C:\\MAIL\\BOX.TXT";
  EXPECT_EQ(choose(), Phase::End);
  EXPECT_EQ(bottom(), fuzzyPrompt);
}

// The command line and the browser lead to the same guess.
TEST_F(FormatChoiceTest, PagesFromTheCommandLineAndTheBrowserAreGuessed) {
  writeFile("C:\\WEB\\INDEX.HTML", "<!DOCTYPE html>\n<html><body><p>hi</p></body></html>\n");
  changeDir("C:\\WEB");
  runMain({"index.html"});
  EXPECT_EQ(bottom(), htmlPrompt);
  runMain({"/n", "index.html"});
  EXPECT_EQ(bottom(), mailPrompt);
  state = ProgramState{};
  state.pathParts.spec = "C:\\WEB\\*.*";
  press({"Down", "Down", "Enter"});  // the page after "." and ".."
  runFrom(Phase::Browse);
  EXPECT_EQ(bottom(), htmlPrompt);
}

TEST_F(FormatChoiceTest, EnterGoesToTheReadStep) {
  press({"Enter"});
  EXPECT_EQ(choose(), Phase::Read);
  EXPECT_EQ(bottom(), " ■■■");
  // Three other keys lead from News/Mail to Html/ASCII, where Enter goes to the HTML check instead
  // of straight to the read phase.
  press({"x", "x", "x", "Enter"});
  EXPECT_EQ(choose(), Phase::HtmlCheck);
  // Without a source name there is nothing to read, so Enter leads back to the source prompt
  // whatever the format.
  state.sourceName.clear();
  press({"Enter"});
  EXPECT_EQ(choose(), Phase::SourcePrompt);
}

TEST_F(FormatChoiceTest, SeriesQuestionWithoutAKindReturnsToTheSeriesPrompt) {
  state.format = Format::FileSeries;
  for (const char* answer : {"Esc", "x", "F1"}) {
    press({"Enter"});
    EXPECT_EQ(choose(), Phase::End);
    EXPECT_EQ(bottom(), seriesQuestion) << answer;
    EXPECT_TRUE(screen.hasInverted(25));
    // Each call of choose starts again at the series prompt, so Enter is needed once more to reach
    // the question before the answer is given.
    press({"Enter", answer});
    EXPECT_EQ(choose(), Phase::End);
    EXPECT_EQ(bottom(), seriesPrompt) << answer;
    EXPECT_EQ(state.seriesFileNo, 0);
    EXPECT_EQ(state.seriesKind, 0);
  }
}

// The viewer's stepping keys set the file number and name and go back to
// the browse step: the file is checked and read without any prompt.
TEST_F(FormatChoiceTest, FileOfASeriesIsReadWithoutPrompts) {
  // The file has to exist and hold something, or the check would end the series.
  writeFile("C:\\MAIL\\LOADFILE.002", "second");
  steppedToSecondOf("LOADFILE.001", "LOADFILE.002");
  // A wildcard path would normally open the directory listing; with a series running, the browse
  // phase has to pass it by.
  state.pathParts.spec = "C:\\MAIL\\*.*";
  Phase next = Phase::Browse;
  run([&] {
    // The loop follows the phases by itself and stops at the first one outside these three. No
    // keys are pressed, so a phase that waited for one would leave next short of Read.
    while (next == Phase::Browse || next == Phase::Check || next == Phase::FormatChoice)
      next = next == Phase::Browse  ? browsePhase(program)
             : next == Phase::Check ? checkPhase(program)
                                    : formatChoicePhase(program);
  });
  EXPECT_EQ(next, Phase::Read);
  EXPECT_EQ(row(24), " C:\\MAIL\\LOADFILE.002");
  EXPECT_EQ(state.seriesFileNo, 2);
}

TEST_F(FormatChoiceTest, FileOfASeriesThatFailsTheCheckEndsTheSeries) {
  steppedToSecondOf("LOADFILE.001", "GONE.002");
  press({"x"});  // after the reason the file cannot be read
  runFrom(Phase::Browse);
  EXPECT_EQ(state.seriesFileNo, 0);
  EXPECT_EQ(state.seriesKind, 0);
  EXPECT_EQ(bottom(), " Source: C:\\MAIL\\*.*   [ENTER] - other key for new - [ESC]: exit");
}

TEST_F(FormatChoiceTest, EscapeInTheViewerBrowsesTheSourcesDirectory) {
  state.seriesFileNo = 1;
  state.seriesKind = 3;
  // An open file is put in place, as it would be while viewing, so that the test can see
  // leaveViewer let go of it.
  program.sourceFile = fs.openRead("C:\\MAIL\\NEWS.TXT");
  Phase next = Phase::End;
  run([&] { next = leaveViewer(program); });
  EXPECT_EQ(next, Phase::Browse);
  // The browse path is taken from the source name's directory, although the name itself is cleared
  // in the same call.
  EXPECT_EQ(state.pathParts.spec, "C:\\MAIL\\*.*");
  EXPECT_EQ(state.sourceName, "");
  EXPECT_EQ(state.seriesFileNo, 0);
  EXPECT_EQ(state.seriesKind, 0);
  EXPECT_EQ(program.sourceFile, nullptr);
  EXPECT_EQ(bottom(), " ■■■");
}

class CommandLineSourceTest : public ProgramTest {};

TEST_F(CommandLineSourceTest, HostPathSourceIsCheckedAndOffersTheFormats) {
  writeFile("C:\\MAIL\\NEWS.TXT", "x");
  runMain({host("C:\\MAIL\\NEWS.TXT")});
  // The host path is turned into its DOS form before it is stored, so later phases see the same
  // name as for a DOS path.
  EXPECT_EQ(state.sourceName, "C:\\MAIL\\NEWS.TXT");
  EXPECT_EQ(bottom(), mailPrompt);
}

}  // namespace
