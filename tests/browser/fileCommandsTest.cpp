/*
 * Runs the delete, rename, edit and print keys against real files and checks the disk, the rows
 * and the tones. A 400 tone goes with a prompt and an 800 tone with a refusal or failure. The
 * tones add up over the browse calls of one test, while each call lists the directory afresh.
 * External commands are observed through a shell command that records its arguments in a file.
 */
#include <fstream>

#include "BrowserTest.h"
#include "browser/fileCommands.h"
#include "core/namespaces.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

class FileCommandsTest : public BrowserTest {
 protected:
  void SetUp() override {
    writeFile("D:\\A.TXT", "line one\r\nline two\rline three");
    writeFile("D:\\B.TXT", "");
  }
  // A shell command that writes the arguments it is given, one a line, to C:\ARGS.
  std::string recorder() const { return "printf '%s\\n' >" + shellQuote(host("C:\\ARGS")); }
};

TEST_F(FileCommandsTest, DeleteAsksAndTakesYOrYOnly) {
  press({"F6"});
  browse("D:\\");
  EXPECT_EQ(bottom(), " Delete: D:\\A.TXT - confirm: [y]es !");
  EXPECT_EQ(beeps(), std::vector<int>{400});

  for (const char* k : {"n", "Enter", "Down"}) {
    press({"F6", k});
    browse("D:\\");
    EXPECT_TRUE(exists("D:\\A.TXT")) << k;
  }
  press({"F6", "Y"});
  browse("D:\\");
  EXPECT_FALSE(exists("D:\\A.TXT"));
  // The deleted entry keeps its row as a placeholder, so the entries below it do not move while
  // the listing is shown.
  EXPECT_EQ(row(4), "--------.---        ------");
  EXPECT_TRUE(isCursor(4, 1));
  EXPECT_EQ(row(24).substr(0, 8), " F4:copy");

  // The new listing no longer holds A.TXT, so B.TXT is entry 0 and Down has nowhere further to go.
  press({"Down", "F6", "y"});
  browse("D:\\");
  EXPECT_FALSE(exists("D:\\B.TXT"));
}

TEST_F(FileCommandsTest, FileCommandsOnADeletedEntryOrTheDirectoryLineOnlyBeep) {
  state.editorCommand = recorder();
  state.printerDevice = "C:\\PRINTED";
  for (const char* k : {"F4", "F5", "F6", "F7", "F9"}) {
    // Each round deletes A.TXT, so it has to be written again for the next key.
    writeFile("D:\\A.TXT", "again");
    std::size_t before = beeps().size();
    // F6 and y delete entry 0 with the 400 tone; k is then refused on the placeholder, and once
    // more after Up on the directory line, which gives 400, 800, 800.
    press({"F6", "y", k, "Up", k});
    browse("D:\\");
    EXPECT_EQ(
        std::vector<int>(beeps().begin() + static_cast<std::ptrdiff_t>(before), beeps().end()),
        (std::vector<int>{400, 800, 800}))
        << k;
    EXPECT_EQ(bottom().substr(0, 13), " F1: Header: ") << k;
  }
  EXPECT_FALSE(exists("C:\\ARGS"));
  EXPECT_FALSE(exists("C:\\PRINTED"));
}

TEST_F(FileCommandsTest, ANameTheDosFormCannotHoldIsNeverTakenForAnother) {
  // "X\Y" would be read as the file Y of the directory X.
  std::ofstream(host("D:\\") + "/X\\Y") << "backslash";
  writeFile("D:\\X\\Y", "other");
  state.editorCommand = recorder();
  // The directory X comes first, then A.TXT and B.TXT, so three Downs reach entry 3 in row 7.
  press({"Down", "Down", "Down", "F6", "y", "F5", "F7", "Z", "Enter", "Enter"});
  browse("D:\\");
  // The 9 is the length of "backslash". The date is copied from the row itself, so the check does
  // not depend on the day of the run.
  EXPECT_EQ(row(7), "X\\Y               9 " + row(7).substr(20));  // after the directory X
  EXPECT_EQ(readFile("D:\\X\\Y"), "other");
  EXPECT_FALSE(exists("C:\\ARGS"));
  // The two 400 tones belong to the prompts of F6 and F7; the 800 tones are the refusals.
  EXPECT_EQ(beeps(), (std::vector<int>{400, 800, 800, 400, 800, 800}));
}

TEST_F(FileCommandsTest, ADeletedEntrySortsAmongTheFilesByItsLine) {
  writeFile("D:\\0.TXT", "");
  makeDir("D:\\SUB");
  press({"Down", "Down", "Down", "F6", "y", "F8", "r"});  // deletes B.TXT
  browse("D:\\");
  // The placeholder starts with "-", which sorts before the "0" of 0.TXT. Under its old name B.TXT
  // the entry would have come last.
  EXPECT_EQ(row(5), "--------.---        ------");
  EXPECT_EQ(row(6).substr(0, 5), "0.TXT");
}

TEST_F(FileCommandsTest, DeleteOfADirectoryBeepsAndKeepsTheLine) {
  makeDir("D:\\DIR");
  press({"F6", "y"});
  browse("D:\\");
  EXPECT_EQ(beeps(), (std::vector<int>{400, 800}));
  EXPECT_EQ(row(4), "DIR           [DIR]");
  EXPECT_TRUE(exists("D:\\DIR"));
}

TEST_F(FileCommandsTest, RenameTakesNamesOfUpToTwelveCharacters) {
  press({"F7"});
  browse("D:\\");
  EXPECT_EQ(bottom(), " Rename: D:\\A.TXT new:");

  // This name has 13 characters. It is refused as a whole, not cut to 12. The first 400 in the
  // tones comes from the browse call above.
  press({"F7", "ABCDEFGH.TX13", "Enter"});
  browse("D:\\");
  EXPECT_EQ(beeps(), (std::vector<int>{400, 400, 800}));
  EXPECT_TRUE(exists("D:\\A.TXT"));
  EXPECT_EQ(row(4).substr(0, 5), "A.TXT");

  press({"F7", "ABCDEFGH.TXT", "Enter"});
  browse("D:\\");
  EXPECT_FALSE(exists("D:\\A.TXT"));
  EXPECT_EQ(readFile("D:\\ABCDEFGH.TXT"), "line one\r\nline two\rline three");
  EXPECT_EQ(row(4).substr(0, 12), "ABCDEFGH.TXT");
}

TEST_F(FileCommandsTest, ARefusedRenameKeepsTheNameTheFileHas) {
  // b.txt is refused like B.TXT because an existing name counts whatever its case. B.TXT is read
  // back in the loop since an overwrite would leave the lines of A.TXT in it.
  const char* refused[] = {"", "B.TXT", "b.txt", "SUB\\X.TXT", "..", "a/b"};
  for (const char* name : refused) {
    press({"F7", name, "Enter", "x"});
    browse("D:\\");
    EXPECT_EQ(row(4).substr(0, 5), "A.TXT") << name;
    EXPECT_TRUE(exists("D:\\A.TXT")) << name;
    EXPECT_EQ(readFile("D:\\B.TXT"), "") << name;
  }
  // Without a further key the script stops while the message is still on the bottom row.
  press({"F7", "B.TXT", "Enter"});
  browse("D:\\");
  EXPECT_EQ(bottom().substr(0, 14), " Not renamed: ");
}

TEST_F(FileCommandsTest, RenameCanChangeTheCaseOnly) {
  press({"F7", "a.txt", "Enter"});
  browse("D:\\");
  // The names are taken from the directory itself, where their exact case shows. Sorting puts
  // "B.TXT" before "a.txt", as capitals have the lower codes.
  auto names = fs.listDirectory("D:\\");
  ASSERT_TRUE(names);
  std::vector<std::string> found;
  for (const auto& e : *names) found.push_back(e.name);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"B.TXT", "a.txt"}));
  EXPECT_EQ(row(4).substr(0, 5), "a.txt");
}

TEST_F(FileCommandsTest, EditHandsTheQuotedHostPathToTheEditor) {
  // Blanks, both kinds of quotes, $(), backquotes, & and ; all mean something to a shell. Since
  // the recorder writes one line per argument, a name split at its blanks would show up as several
  // lines.
  const std::string name = "it's a \"$(touch PWNED)\" & `y`; x.txt";
  writeFile("D:\\" + name, "odd");
  state.editorCommand = recorder();
  press({"Down", "Down", "F5"});
  browse("D:\\");
  std::string args = readFile("C:\\ARGS");
  EXPECT_EQ(args, host("D:\\") + "/" + name + "\n");
  EXPECT_FALSE(exists("C:\\PWNED"));
  EXPECT_FALSE(exists("D:\\PWNED"));
  EXPECT_EQ(row(3), " Directory: D:\\");  // the browser screen is drawn anew
  EXPECT_EQ(cursorPlace(), "4,1");
}

TEST_F(FileCommandsTest, AnEmptyEditorCommandTakesTheDefaultEditorAndKeepsIt) {
  // The default command comes from VISUAL in the program's environment and is then stored in the
  // state.
  program.env["VISUAL"] = recorder();
  state.editorCommand = "";
  press({"F5"});
  browse("D:\\");
  EXPECT_EQ(readFile("C:\\ARGS"), host("D:\\A.TXT") + "\n");
  EXPECT_EQ(state.editorCommand, recorder());
}

TEST_F(FileCommandsTest, AnEditorThatCannotStartIsReported) {
  state.editorCommand = "/nonexistent/editor";
  press({"F5"});
  browse("D:\\");
  EXPECT_EQ(bottom().substr(0, 21), " Editor not started: ");
  EXPECT_EQ(beeps(), std::vector<int>{800});
}

TEST_F(FileCommandsTest, PrintSendsTheLinesEndedByLineFeeds) {
  state.printerDevice = "C:\\PRINTED";
  press({"F9"});
  browse("D:\\");
  // The three lines of A.TXT end in CR LF, in CR alone and in nothing; each is sent with a single
  // line feed.
  EXPECT_EQ(readFile("C:\\PRINTED"), "line one\nline two\nline three\n");
  EXPECT_TRUE(beeps().empty());
  EXPECT_EQ(row(24).substr(0, 8), " F4:copy");

  press({"Down", "F9"});  // an empty file sends nothing
  browse("D:\\");
  // The text of the first print is still there unchanged, so printing the empty file neither
  // cleared nor extended it.
  EXPECT_EQ(readFile("C:\\PRINTED"), "line one\nline two\nline three\n");
  EXPECT_TRUE(beeps().empty());
}

TEST_F(FileCommandsTest, APrinterThatIsNotReadyIsReported) {
  // The directories on this path were not made, so the device cannot be opened for writing.
  state.printerDevice = "C:\\NO\\SUCH\\DIR\\PRN.TXT";
  press({"F9"});
  browse("D:\\");
  EXPECT_EQ(bottom(),
            " Printer not ready - adjust, and repeat command !      [any key to continue]");
  EXPECT_EQ(beeps(), std::vector<int>{800});
  press({"F9", "x"});
  browse("D:\\");
  EXPECT_EQ(bottom().substr(0, 13), " F1: Header: ");
}

}  // namespace
