// File series: the three kinds, directory order, large series, an empty
// series and picking a file by number.
#include <algorithm>

#include "reading/loadItem.h"
#include "reading/readSource.h"
#include "sources/fileSeries.h"
#include "sources/sourceSelection.h"
#include "support/TestProgram.h"

namespace {

// Builds file series from a small mail directory, walks them in the viewer and checks how single
// files of a folder are decoded. A test names a source, answers the format prompt through
// startSeries, and then reads the series list, the file number and the path parts that the phases
// left in the shared state. Expected lists come from the same directory listing as the program
// uses, so the tests hold whatever order the file system gives. Slot 0 of a list is empty, which
// makes a file's index its number.
class SeriesTest : public ProgramTest {
 protected:
  SeriesTest() {
    for (const char* name : {"LOADFILE.001", "LOADFILE.002", "LOADFILE.010", "LOADFILE.TXT",
                             "OTHER.001", "NOTES.TXT", ".hidden"})
      writeFile(std::string("C:\\MAIL\\") + name, name);
    makeDir("C:\\MAIL\\SUB");
    state.format = Format::FileSeries;
  }
  // Enter at the file-series prompt, then the kind; the phase that follows.
  Phase startSeries(const std::string& source, const char* kind) {
    state.sourceName = source;
    // File number 0 stands for no running series; with a number set, the format phase goes on
    // without asking for keys.
    state.seriesFileNo = 0;
    press({"Enter", kind});
    Phase next = Phase::End;
    run([&] { next = formatChoicePhase(program); });
    return next;
  }
  // The names of C:\MAIL that pass, in the order the directory gives them.
  std::vector<std::string> inDirectoryOrder(bool (*take)(const DirEntry&)) {
    std::vector<std::string> names{""};
    auto listing = fs.listDirectory("C:\\MAIL");
    for (const auto& e : *listing) {
      if (take(e)) names.push_back(e.name);
    }
    return names;
  }
};

TEST_F(SeriesTest, ThreeKindsFromOneSource) {
  struct KindCase {
    const char* key;
    int kind;
    bool (*take)(const DirEntry&);
  };
  // For LOADFILE.001 the root kind takes 4 files, the extension kind 2 (LOADFILE.001 and
  // OTHER.001), and "*" takes 6, passing over .hidden and the directory SUB. Keys in both cases
  // are tried.
  const KindCase cases[] = {
      {"r", 1, [](const DirEntry& e) { return e.name.starts_with("LOADFILE"); }},
      {"E", 2, [](const DirEntry& e) { return e.name.ends_with("001"); }},
      {"*", 3, [](const DirEntry& e) { return !e.isDirectory && e.name[0] != '.'; }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(startSeries("C:\\MAIL\\LOADFILE.001", c.key), Phase::Check) << c.key;
    EXPECT_EQ(state.seriesKind, c.kind);
    EXPECT_EQ(state.seriesFileNo, 1);
    EXPECT_EQ(program.sources.seriesDir, "C:\\MAIL\\");
    EXPECT_EQ(state.seriesRoot, "LOADFILE");
    EXPECT_EQ(state.seriesExt, "001");
    auto expected = inDirectoryOrder(c.take);
    EXPECT_EQ(program.seriesList, expected) << c.key;
    // The empty slot 0 is not a file: the root kind has a list of 5 entries and a count of 4.
    EXPECT_EQ(state.seriesFileCount, static_cast<std::int64_t>(expected.size() - 1));
    EXPECT_EQ(state.sourceName, "C:\\MAIL\\" + expected[1]);
  }
}

// The series always starts at its file 1, which need not be the source.
TEST_F(SeriesTest, SeriesStartsAtItsFirstFileAndIsReadWithoutPrompts) {
  Phase next = startSeries("C:\\MAIL\\LOADFILE.002", "r");
  auto expected =
      inDirectoryOrder([](const DirEntry& e) { return e.name.starts_with("LOADFILE"); });
  EXPECT_EQ(state.sourceName, "C:\\MAIL\\" + expected[1]);
  // No keys are queued for these two phases, so reaching Phase::Read shows that neither of them
  // stopped at a prompt.
  run([&] {
    next = checkPhase(program);
    next = formatChoicePhase(program);
  });
  EXPECT_EQ(next, Phase::Read);
  EXPECT_EQ(bottom(), " ■■■");
}

TEST_F(SeriesTest, SourceNamedInAnotherCaseStillFindsItsSeries) {
  startSeries("c:\\mail\\loadfile.001", "r");
  // The root takes the spelling found in the directory, not the lower case that was typed.
  EXPECT_EQ(state.seriesRoot, "LOADFILE");
  EXPECT_EQ(state.seriesFileCount, 4);
}

TEST_F(SeriesTest, EveryMatchingFileIsTaken) {
  for (int i = 1; i <= 130; ++i) writeFile("C:\\BIG\\PART." + std::to_string(1000 + i), "x");
  startSeries("C:\\BIG\\PART.1001", "r");
  EXPECT_EQ(state.seriesFileCount, 130);
  EXPECT_EQ(program.seriesList.size(), 131u);
}

TEST_F(SeriesTest, EmptySeriesBrowsesTheDirectory) {
  // The only file starts with a dot, which the "*" kind passes over, so the series has no files.
  writeFile("C:\\DOTS\\.profile", "x");
  EXPECT_EQ(startSeries("C:\\DOTS\\.profile", "*"), Phase::Browse);
  EXPECT_EQ(state.seriesFileNo, 0);
  EXPECT_EQ(state.seriesFileCount, 0);
  EXPECT_EQ(state.sourceName, "");
  EXPECT_EQ(state.pathParts.spec, "C:\\DOTS\\*.*");
}

TEST_F(SeriesTest, FileByNumberUpToTheLastBeepsBeyond) {
  startSeries("C:\\MAIL\\LOADFILE.001", "r");
  state.seriesFileNo = 4;
  run([&] { enterSeries(program); });
  EXPECT_EQ(state.pathParts.spec, seriesFileName(program, 4));
  EXPECT_TRUE(beeps().empty());
  // Number 5 is one past the count of 4: the path stays on file 4 and one beep sounds.
  state.seriesFileNo = 5;
  run([&] { enterSeries(program); });
  EXPECT_EQ(state.pathParts.spec, seriesFileName(program, 4));
  EXPECT_EQ(beeps(), std::vector<int>{800});
}

}  // namespace

namespace {

// A series built from the format prompt and walked in the viewer: every
// file is read without a prompt, the ends beep, a number beyond the count
// reads the last file, and Escape ends the series.
TEST_F(SeriesTest, BuiltSeriesIsWalkedInTheViewer) {
  // Each file holds its own name, so the first screen row tells which file was really read.
  for (const char* name : {"PART.001", "PART.002", "PART.003"})
    writeFile(std::string("C:\\S\\") + name, std::string(name) + "\n");
  state.sourceName = "C:\\S\\PART.001";
  press({"Enter", "r"});
  runFrom(Phase::FormatChoice);
  ASSERT_EQ(program.phase, Phase::View);
  ASSERT_EQ(state.seriesFileCount, 3);
  auto shows = [&](std::int64_t n) {
    EXPECT_EQ(state.seriesFileNo, n);
    EXPECT_EQ(state.sourceName, seriesFileName(program, n));
    EXPECT_EQ(row(1), program.seriesList[static_cast<std::size_t>(n)]);
    EXPECT_TRUE(bottom().starts_with(" File# " + std::to_string(n) + "  of 3 ")) << bottom();
  };
  shows(1);
  press({"Left"});
  runFrom(Phase::View);
  EXPECT_EQ(beeps(), std::vector<int>{800});
  press({"Right", "Right"});
  runFrom(Phase::View);
  shows(3);
  // Beeps add up over the runs: one came from Left at file 1, none from the two moves, and this
  // Right at file 3 brings the second.
  press({"Right"});
  runFrom(Phase::View);
  EXPECT_EQ(beeps().size(), 2u);
  // File 3 is already showing, so number 1 is entered first; otherwise ending on file 3 after 99
  // would prove nothing.
  press({"1", "Enter", "9", "9", "Enter"});
  runFrom(Phase::View);
  shows(3);
  press({"Esc"});
  runFrom(Phase::View);
  EXPECT_EQ(state.seriesFileNo, 0);
  EXPECT_EQ(state.seriesKind, 0);
}

// Each file of a folder of messages is decoded as the message it is; a
// file that is no message stays as it stands.
TEST_F(SeriesTest, AFileThatIsAMessageIsDecoded) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> shown;
  };
  // The first message has UTF-8 headers but a Latin-1 body, where =F6 becomes ö, so each part must
  // be decoded by its own charset. The second opens with a mailbox "From " line. The third has no
  // header line at its start, so its encoded word stays, even with a MIME-Version line after it.
  const Case cases[] = {
      {"MSG.001",
       "From: =?utf-8?q?J=C3=BCrgen?= <j@example.de>\nSubject: =?utf-8?q?Gr=C3=BC=C3=9Fe?=\n"
       "Date: Mon, 4 Mar 2024 10:00:00 +0100\nMIME-Version: 1.0\n"
       "Content-Type: text/plain; charset=iso-8859-1\nContent-Transfer-Encoding: quoted-printable\n"
       "\nSch=F6ne Gr=FC=DFe\n",
       {"From: Jürgen <j@example.de>", "(Mail)", "Subject: Grüße", "", "Schöne Grüße"}},
      {"MSG.002",
       "From sender@example.org Mon Mar  4 10:00:00 2024\nFrom: a@example.org\n"
       "Subject: =?iso-8859-1?q?D=E9j=E0?=\n\nbody\n",
       {"From: a@example.org", "(Mail)", "Subject: Déjà", "", "body"}},
      {"NOTES.002",
       "Notes =?utf-8?q?stay?= as they are\nMIME-Version: 1.0\n",
       {"Notes =?utf-8?q?stay?= as they are", "MIME-Version: 1.0"}},
  };
  for (const Case& c : cases) {
    const std::string name = std::string("C:\\MAIL\\") + c.name;
    writeFile(name, c.bytes);
    state.sourceName = name;
    // The reading pass has to succeed before loadItem can fill the text buffer, so a failure ends
    // the test here.
    ASSERT_TRUE(runReadingPass(program)) << c.name;
    loadItem(program);
    std::string all;
    for (std::size_t n = 1; n < program.textBuffer.size(); ++n)
      all += std::string(program.textBuffer[n]) + "\n";
    std::string wanted;
    for (const std::string& line : c.shown) wanted += line + "\n";
    // The wanted lines are searched as one joined block, so a Date or MIME line left between them
    // would fail the test.
    EXPECT_NE(all.find(wanted), std::string::npos) << c.name << "\n" << all;
  }
}

}  // namespace
