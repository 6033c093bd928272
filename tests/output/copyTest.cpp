// F4: the target dialog and the copy it appends to the target file.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "core/namespaces.h"
#include "core/text.h"
#include "mainLoop.h"
#include "output/OutputTest.h"
#include "output/copyPrint.h"
#include "support/FullDisk.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

class CopyTest : public OutputTest {};

TEST_F(CopyTest, FirstCopyAppendsTheWholeItemByteForByte) {
  writeFile("C:\\Mailfile.###", "old mail\n");
  showMail("Right F4");
  EXPECT_EQ(bottom(),
            " Append to: Mailfile.###                      [ENTER] [TAB] [<--] [SP] [+] [ESC]");
  type("F4 Enter");
  EXPECT_EQ(readFile("C:\\Mailfile.###"), "old mail\n" + item(mail(), 2));
  EXPECT_TRUE(bottom().starts_with(" Msg.# 2  of 3 "));
}

// Each item stops before the next one begins; the last runs to the end of the file.
TEST_F(CopyTest, WholeItemRunsToTheNextItemOrTheEndOfTheFile) {
  const std::string source = mail() + "text after the last end mark";
  writeFile("C:\\MAIL\\NEWS.TXT", source);
  state.sourceName = "C:\\MAIL\\NEWS.TXT";
  press({"F4", "Enter"});
  runFrom(Phase::Read);
  EXPECT_EQ(readFile("C:\\Mailfile.###"), item(source, 1));
  const std::int64_t last = state.itemCount;
  type(std::to_string(last) + " Enter F4 Enter");
  const std::size_t lastStart = static_cast<std::size_t>(program.itemOffsets[last] - 1);
  EXPECT_EQ(readFile("C:\\Mailfile.###"), item(source, 1) + source.substr(lastStart));
  EXPECT_TRUE(source.ends_with(readFile("C:\\Mailfile.###").substr(item(source, 1).size())));
}

// Item 2 as shown: 1-4 the condensed header, 5 empty, 6 "Line one   ", ...
TEST_F(CopyTest, MarkedLinesAreAppendedWithoutTrailingBlanks) {
  const std::pair<std::string, std::string> cases[] = {
      {toRow(6) + " F1 " + toRow(9) + " F2", "Line one\nLine two\nLine three\n"},
      {toRow(9) + " F1", "Caf\xe9 au lait\n"},
      {toRow(4) + " F2",
       "\nDate: Tue, 02 Jan 2024 11:00:00 +0000\nFrom: Bob <bob@example.org>\n(Mail)\n"},
      {toRow(12) + " F1 " + toRow(15) + " F2", ".\n\n\n"},  // past the item: empty lines
  };
  for (const auto& [marks, expected] : cases) {
    writeFile("C:\\Mailfile.###", "");
    showMail("Right " + marks + " F4 Enter");
    EXPECT_EQ(readFile("C:\\Mailfile.###"), expected) << marks;
    EXPECT_EQ(state.markTop + state.markEnd + state.marksActive, 0) << marks;
    EXPECT_EQ(screen.invertedRows(), std::vector<int>{25}) << marks;
  }
}

// Shown from the file, a marked line is the whole source line, not its first 80 columns.
TEST_F(CopyTest, LinePositionModeCopiesWholeSourceLines) {
  program.env["MAVRINO_FREE_MEMORY"] = std::to_string(65535 + 80 * 5);
  showMail("x Right " + toRow(8) + " F1 " + toRow(10) + " F2 F4 Enter");
  ASSERT_EQ(state.showFromFile, 1);
  EXPECT_EQ(readFile("C:\\Mailfile.###"),
            "Caf\xe9 au lait\n" + item(mail(), 2).substr(item(mail(), 2).find("1234"), 100) + "\n");
}

// copyOrPrint itself keeps the marks when left, and says nothing went out.
TEST_F(CopyTest, EscapeWritesNothingAndKeepsTheMarks) {
  showMail("Right " + toRow(6) + " F1");
  press({"Esc"});
  bool done = true;
  run([&] { done = copyOrPrint(program, Command::Copy); });
  EXPECT_FALSE(done);
  EXPECT_FALSE(exists("C:\\Mailfile.###"));
  EXPECT_EQ(state.markTop, 6);
  EXPECT_EQ(state.marksActive, 1);
  EXPECT_TRUE(bottom().starts_with(" Msg.# 2 "));
}

// Through the viewer too: a cancelled copy or print keeps the marked block.
TEST_F(CopyTest, EscapeInTheViewerKeepsTheMarkedBlock) {
  showMail("Right " + toRow(6) + " F1 " + toRow(9) + " F2 F4 Esc");
  EXPECT_FALSE(exists("C:\\Mailfile.###"));
  EXPECT_EQ(state.markTop, 6);
  EXPECT_EQ(screen.invertedRows(), (std::vector<int>{6, 7, 8, 25}));
  type("F4 Enter");
  EXPECT_EQ(readFile("C:\\Mailfile.###"), "Line one\nLine two\nLine three\n");
  EXPECT_EQ(state.markTop, 0);
}

TEST_F(CopyTest, PlusKeepsTheTargetTwiceAndTabCyclesThroughTheList) {
  state.pathParts.driveDir = "C:\\MAIL\\";
  writeFile("C:\\MAIL\\KEEPLIST.MVR", "FIRST.TXT\r\n");
  showMail("F4 + + Tab");
  EXPECT_EQ(readFile("C:\\MAIL\\KEEPLIST.MVR"), "FIRST.TXT\r\nMailfile.###\nMailfile.###\n");
  EXPECT_EQ(beeps(), (std::vector<int>{400, 400}));
  EXPECT_EQ(bottom(), padToWidth(" FIRST.TXT", 42) + "next:[any key] select:[ENTER]");
  // Three lines: the fourth "next" is the first line again.
  type("F4 Tab x x x Enter Esc");
  EXPECT_EQ(program.output.copyTarget, "FIRST.TXT");
  type("F4 Tab x Esc Esc");
  EXPECT_EQ(program.output.copyTarget, "FIRST.TXT");
}

// A cursor or function key is one key, also where the program only waits
// for "any key" or offers the next line.
TEST_F(CopyTest, ExtendedKeyInTheKeepListShowsOneNextLine) {
  state.pathParts.driveDir = "C:\\MAIL\\";
  writeFile("C:\\MAIL\\KEEPLIST.MVR", "A.TXT\nB.TXT\nC.TXT\n");
  showMail("F4 Tab Down");
  EXPECT_EQ(bottom(), padToWidth(" B.TXT", 42) + "next:[any key] select:[ENTER]");
}

TEST_F(CopyTest, KeepListThatCannotGrowSaysSo) {
  state.pathParts.driveDir = "C:\\NODIR\\";
  showMail("F4 +");
  EXPECT_EQ(bottom(),
            " KEEPLIST.MVR not extended (No such file or directory) in C:\\NODIR\\  [any key]");
  type("F4 + x");
  EXPECT_TRUE(bottom().starts_with(" Append to: Mailfile.###"));
}

TEST_F(CopyTest, KeepListGivesTheDefaultTargetOrItIsMailfileInTheSplitDirectory) {
  state.pathParts.driveDir = "C:\\MAIL\\";
  program.output.copyTarget = "";
  showMail("F4");
  EXPECT_TRUE(bottom().starts_with(" Append to: C:\\MAIL\\MAILFILE.### "));
  writeFile("C:\\MAIL\\KEEPLIST.MVR", "\r\n\r\nD:\\KEPT.TXT\r\n");
  program.output.copyTarget = "";
  type("F4 Enter");
  EXPECT_EQ(readFile("D:\\KEPT.TXT"), item(mail(), 1));
  // An empty keep list only beeps on Tab.
  writeFile("C:\\MAIL\\KEEPLIST.MVR", "");
  type("F4 Tab Esc");
  EXPECT_EQ(beeps(), std::vector<int>{800});
}

TEST_F(CopyTest, TypedNameWithoutDirectoryGoesToTheSplitDirectory) {
  makeDir("C:\\TMP");
  const std::pair<std::string, std::string> cases[] = {
      {"OUT.TXT", "C:\\MAIL\\OUT.TXT"},
      {"D:OUT.TXT", "D:\\OUT.TXT"},
      {"\\TMP\\OUT.TXT", "C:\\TMP\\OUT.TXT"},
      {host("D:\\") + "/host.txt", "D:\\host.txt"},
  };
  for (const auto& [typed, file] : cases) {
    state.pathParts.driveDir = "C:\\MAIL\\";
    writeMail();
    readMail(typing("F4 Space", typed, "Enter Enter"));
    EXPECT_EQ(readFile(file), item(mail(), 1)) << typed;
  }
}

// A typed name keeps every character up to the input's limit of 200, the
// ones that have scrolled out of the row included; the row shows its tail.
TEST_F(CopyTest, TypedNameKeepsAllItsCharactersUpToTheLimit) {
  std::string name;
  for (int i = 0; i < 200; ++i) name += static_cast<char>('a' + i % 26);
  const std::pair<std::string, std::string> cases[] = {
      {name.substr(0, 45), name.substr(0, 45)},  // fills the row
      {name, name},
      {name + "XYZ", name},  // past the limit nothing more is taken
  };
  const std::string prompt = " New [d:\\path\\]Filename for copy: ";
  for (const auto& [typed, kept] : cases) {
    writeMail();
    readMail(typing("F4 Space", typed, ""));
    EXPECT_EQ(bottom(), prompt + kept.substr(kept.size() - 45)) << typed.size();
    readMail(typing("F4 Space", typed, "Enter"));
    EXPECT_EQ(program.output.copyTarget, state.pathParts.driveDir + kept) << typed.size();
  }
}

TEST_F(CopyTest, NameEditorInsertsUpperCaseAndRefusesSomeCharacters) {
  showMail("F4 Bksp");
  EXPECT_EQ(bottom(),
            " Edit: Mailfile.###                                  [overtype] [ENTER] [ESC]");
  type("F4 Bksp Bksp x Left Left y * ? + Space / Del Enter Esc");
  EXPECT_EQ(program.output.copyTarget, "Mailfile.#YX");
  type("F4 Bksp a b Esc Esc");
  EXPECT_EQ(program.output.copyTarget, "Mailfile.#YX");
  // The cursor stops at column 53 however long the name.
  program.output.copyTarget = std::string(60, 'N');
  type("F4 Bksp Z Enter Esc");
  EXPECT_EQ(program.output.copyTarget, std::string(45, 'N') + "Z" + std::string(15, 'N'));
}

TEST_F(CopyTest, BadTargetIsRefusedAndTheDialogComesBack) {
  writeFile("C:\\FILE", "x");
  writeFile("C:\\REAL", "kept\n");
  std::filesystem::create_symlink(host("C:\\REAL"), host("C:\\MAILFILE.###"));
  // Names refused as names, then targets that do not open, with the reason.
  const std::pair<const char*, const char*> targets[] = {
      {"C:\\MAIL\\", ""},
      {"D:", ""},
      {"C:\\NODIR\\OUT.TXT", "No such file or directory"},
      {"C:\\MAIL", "Is a directory"},
      {"C:\\FILE\\X", "Not a directory"},
      {"C:\\MAILFILE.###", "it is a symbolic link"},
  };
  for (auto [target, reason] : targets) {
    program.output.copyTarget = target;
    showMail("F4 Enter");
    EXPECT_EQ(bottom(),
              trimRight(" Bad target File/Path (or printer not ready) ! " + std::string(reason)))
        << target;
    EXPECT_EQ(beeps().back(), 800);
    type("F4 Enter x");
    EXPECT_TRUE(bottom().starts_with(std::string(" Append to: ") + target)) << target;
  }
  EXPECT_FALSE(exists("C:\\NODIR"));
  EXPECT_EQ(readFile("C:\\FILE"), "x");
  EXPECT_EQ(readFile("C:\\REAL"), "kept\n");
}

TEST_F(CopyTest, OtherKeysInTheDialogBeep) {
  showMail("F4 q F1");
  EXPECT_EQ(beeps(), (std::vector<int>{800, 800, 800}));  // F1 is NUL and its code
  EXPECT_TRUE(bottom().starts_with(" Append to: Mailfile.###"));
}

// A device that takes no bytes: the failure is told and nothing is marked as done.
TEST_F(CopyTest, DiskFullIsReported) {
  SecondProgram other(console, {{'C', driveC.path()}, {'E', "/dev"}}, driveC.path(), shell, env);
  Program& p = other.program;
  p.state.sourceName = "C:\\MAIL\\NEWS.TXT";
  p.output.copyTarget = "E:\\full";
  writeFile("C:\\MAIL\\NEWS.TXT", mail());
  press({"F4", "Enter"});
  run([&] {
    p.phase = Phase::Read;
    runPhases(p);
  });
  EXPECT_EQ(bottom(), " Nothing appended to E:\\full: No space left on device  [any key]");
}

// A write that stops half way leaves the target as it was.
TEST_F(CopyTest, HalfWrittenCopyIsUndone) {
  writeFile("C:\\Mailfile.###", "old mail\n");
  writeMail();
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 9 + 100;
  setrlimit(RLIMIT_FSIZE, &small);
  readMail(parseKeys("Right F4 Enter"));
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(readFile("C:\\Mailfile.###"), "old mail\n");
  EXPECT_EQ(bottom(), " Nothing appended to Mailfile.###: File too large  [any key]");
}

// The reason stays on the row however long the target's name: the name
// is shortened from its front.
TEST_F(CopyTest, ALongTargetNameLeavesTheReasonVisible) {
  const std::string dir = "C:\\" + std::string(60, 'd') + "\\";
  writeFile(dir + "OUT.TXT", "old\n");
  program.output.copyTarget = dir + "OUT.TXT";
  {
    FullDisk disk(10);
    showMail("F4 Enter");
  }
  EXPECT_TRUE(bottom().ends_with("OUT.TXT: No space left on device  [any key]")) << bottom();
  EXPECT_TRUE(bottom().starts_with(" Nothing appended to ..")) << bottom();
  EXPECT_EQ(readFile(dir + "OUT.TXT"), "old\n");
}

}  // namespace
