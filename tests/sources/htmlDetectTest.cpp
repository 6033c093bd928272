// The mark-up test, the question and the conversion of an HTML page.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/Shell.h"
#include "sources/htmlConverter.h"
#include "sources/htmlSource.h"
#include "support/TestProgram.h"

namespace {

namespace fsys = std::filesystem;

class HtmlCheckTest : public ProgramTest {
 protected:
  HtmlCheckTest() { state.format = Format::Html; }
  // Runs the HTML check on a page; Phase::End while it waits for a key.
  Phase check(const std::string& name) {
    state.sourceName = name;
    Phase next = Phase::End;
    run([&] { next = htmlCheckPhase(program); });
    return next;
  }
  void page(const std::string& bytes) { writeFile("C:\\WEB\\PAGE.HTM", bytes); }
  std::string lines(int n, const std::string& end = "\n") {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + end;
    return text;
  }
};

TEST_F(HtmlCheckTest, MarkupInTheFirstTenLinesWithText) {
  const std::pair<std::string, bool> cases[] = {
      {"<!DOCTYPE html>\n<html>\n<body>x</body>\n", true},
      {"<!DOCTYPE html>\r\n<HTML>\r\n", true},
      {lines(10) + "<html>\n", false},
      {"<!DOCTYPE html>\n" + lines(9) + "<html>\n", false},
      {lines(9) + "<html>\n", true},
      {lines(9, "\r\n") + "<html>\r\n", true},
      {lines(10, "\r\n") + "<html>\r\n", false},
      {lines(9, "\r") + "<html>\r", true},
      {lines(10, "\r") + "<html>\r", false},
      {"   <head>\n", true},
      {"text <HTML>\n", false},
      {"\t<html>\n", false},
      {lines(5) + "\n\n   \n\r\n" + lines(4) + "<Html lang=en>\n", true},
      {"<p>a</p><p>b</p>" + std::string(200000, 'x') + "<head>", true},
      {"<html", true},
      {"\xEF\xBB\xBF<!DOCTYPE html><html><body>x</body></html>\n", true},
      {"x\n\xEF\xBB\xBF<html>\n", false},
      {"", false},
  };
  for (const auto& [bytes, isHtml] : cases) {
    page(bytes);
    setFormat(state, "0001");
    Phase next = check("C:\\WEB\\PAGE.HTM");
    EXPECT_EQ(formatFlags(state), isHtml ? "0002" : "0001") << bytes.substr(0, 60);
    EXPECT_EQ(next, isHtml ? Phase::End : Phase::Read) << bytes.substr(0, 60);
  }
}

TEST_F(HtmlCheckTest, PageAsksWhatToDo) {
  page("<html><body>Hello</body></html>\n");
  check("C:\\WEB\\PAGE.HTM");
  EXPECT_EQ(row(2), " File apparently HTML formattet -");
  EXPECT_EQ(row(3), " press any key to invoke (external!) HTML-interpreter,");
  EXPECT_EQ(row(4), " [ESC] to exit, or ==> [a] to  load as is (ASCCI) ==>");
  EXPECT_TRUE(screen.invertedRows().empty());
  // The first check stopped at the question for lack of keys; this one starts over and answers it.
  press({"Esc"});
  check("C:\\WEB\\PAGE.HTM");
  EXPECT_TRUE(ended());
}

TEST_F(HtmlCheckTest, AnswerALoadsThePageAsItIs) {
  page("<html><body>Hello</body></html>\n");
  for (const char* answer : {"a", "A"}) {
    press({answer});
    EXPECT_EQ(check("C:\\WEB\\PAGE.HTM"), Phase::Read);
    EXPECT_EQ(row(5), " (No HTML interpretation)");
    EXPECT_EQ(formatFlags(state), "0001");
    EXPECT_EQ(state.sourceName, "C:\\WEB\\PAGE.HTM");
  }
  EXPECT_FALSE(exists("C:\\WEB\\MVR-TEMP.$$$"));
}

// Read as it is, the page is one item: period lines and header lines
// split nothing.
TEST_F(HtmlCheckTest, PageReadAsItIsIsOneItem) {
  // In a mail file the lone periods would end items and the From line would belong to a header.
  page("<html>\nFrom: a\n.\nSubject: b\n.\nend</html>\n");
  state.sourceName = "C:\\WEB\\PAGE.HTM";
  press({"a", "x"});
  runFrom(Phase::HtmlCheck);
  ASSERT_EQ(program.phase, Phase::View);
  EXPECT_EQ(state.itemCount, 1);
  const char* expected[] = {"<html>", "From: a", ".", "Subject: b", ".", "end</html>"};
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(row(r), expected[r - 1]) << r;
}

TEST_F(HtmlCheckTest, MissingConverterIsReported) {
  page("<html>\n");
  program.env["MAVRINO_HTMSTRIP"] = host("C:\\NO\\SUCH\\htmstrip");
  press({"x"});
  EXPECT_EQ(check("C:\\WEB\\PAGE.HTM"), Phase::End);
  EXPECT_EQ(row(6), " No HTML interpreter \"HTMSTRIP.exe\" available !");
  EXPECT_EQ(row(7), " [any key] to continue - [ESC]:exit");
  EXPECT_EQ(beeps(), std::vector<int>{800});
  press({"x", "x"});
  EXPECT_EQ(check("C:\\WEB\\PAGE.HTM"), Phase::Read);
  EXPECT_EQ(formatFlags(state), "0001");
  EXPECT_EQ(state.sourceName, "C:\\WEB\\PAGE.HTM");
  press({"x", "Esc"});
  check("C:\\WEB\\PAGE.HTM");
  EXPECT_TRUE(ended());
}

TEST_F(HtmlCheckTest, ConverterThatWritesNothingIsReported) {
  page("<html>\n");
  program.env["MAVRINO_HTMSTRIP"] = "true";
  press({"x"});
  EXPECT_EQ(check("C:\\WEB\\PAGE.HTM"), Phase::End);
  EXPECT_EQ(row(5), " File not HTML or other file error - show as ASCII [any key] - [ESC]: exit");
  EXPECT_EQ(beeps(), std::vector<int>{800});
  EXPECT_EQ(formatFlags(state), "0001");
  press({"x", "x"});
  EXPECT_EQ(check("C:\\WEB\\PAGE.HTM"), Phase::Read);
  EXPECT_EQ(state.sourceName, "C:\\WEB\\PAGE.HTM");
}

// The page's name goes to the shell quoted, so blanks and quotes in it
// reach the converter as one word.
TEST_F(HtmlCheckTest, ConvertedTextIsReadInPlaceOfThePage) {
  writeFile("C:\\WEB\\it's a page.htm", "<html>it's</html>\n");
  program.env["MAVRINO_HTMSTRIP"] = "cp";
  press({"x"});
  EXPECT_EQ(check("C:\\WEB\\it's a page.htm"), Phase::Read);
  EXPECT_EQ(formatFlags(state), "0002");
  EXPECT_EQ(state.sourceName, "C:\\WEB\\MVR-TEMP.$$$");
  EXPECT_EQ(readFile("C:\\WEB\\MVR-TEMP.$$$"), "<html>it's</html>\n");
  EXPECT_EQ(state.pathParts.driveDir, "C:\\WEB\\");
  EXPECT_EQ(state.pathParts.root, "it's a page");
  EXPECT_EQ(state.pathParts.ext, "htm");
  EXPECT_EQ(state.pathParts.spec, "it's a page.htm");
}

TEST_F(HtmlCheckTest, StatusLineNamesTheConvertedText) {
  page("<html>\n<p>Hello</p>\n");
  program.env["MAVRINO_HTMSTRIP"] = "cp";
  state.sourceName = "C:\\WEB\\PAGE.HTM";
  press({"x"});
  runFrom(Phase::HtmlCheck);
  EXPECT_EQ(program.phase, Phase::View);
  EXPECT_EQ(row(2), "<p>Hello</p>");
  EXPECT_NE(bottom().find("Type: Html/ASCII  File: C:\\WEB\\MVR-TEMP.$$$"), std::string::npos)
      << bottom();
}

// A link or another user's file planted under the text's name is never
// written through: the text goes to the private directory, and the bottom
// row says where and why before the text is read. An old text of the
// user's own is replaced.
TEST_F(HtmlCheckTest, APlantedTextNameSendsTheTextToThePrivateDirectory) {
  page("<html>new</html>\n");
  writeFile("C:\\SAFE\\KEEP.TXT", "precious");
  program.env["TMPDIR"] = host("D:\\");
  program.env["MAVRINO_HTMSTRIP"] = "cp";
  const std::string own = "D:\\mavrino-" + std::to_string(::getuid()) + "\\MVR-TEMP.$$$";
  const std::string planted = "C:\\WEB\\MVR-TEMP.$$$";
  struct Case {
    const char* name;
    std::function<bool()> plant;
    std::string shown;
  };
  const Case cases[] = {
      {"link",
       [&] {
         fsys::create_symlink(host("C:\\SAFE\\KEEP.TXT"), host(planted));
         return true;
       },
       " MVR-TEMP.$$$ there is a link: in " + own + "  [any key]"},
      {"another user's",
       [&] {
         writeFile(planted, "precious");
         ::chmod(host(planted).c_str(), 0666);
         return ::chown(host(planted).c_str(), 65534, 65534) == 0;
       },
       " MVR-TEMP.$$$ there is another user's: in " + own + "  [any key]"},
  };
  for (const Case& c : cases) {
    fsys::remove(host(planted));
    if (!c.plant()) continue;  // only root gives a file away
    press({"x"});
    EXPECT_EQ(check("C:\\WEB\\PAGE.HTM"), Phase::End) << c.name;
    EXPECT_EQ(bottom(), c.shown) << c.name;
    EXPECT_TRUE(beeps().empty()) << c.name;
    press({"x", "x"});
    EXPECT_EQ(check("C:\\WEB\\PAGE.HTM"), Phase::Read) << c.name;
    EXPECT_EQ(readFile("C:\\SAFE\\KEEP.TXT"), "precious") << c.name;
    EXPECT_EQ(readFile(planted), "precious") << c.name;
    EXPECT_EQ(fsys::is_symlink(host(planted)), std::string(c.name) == "link");
    EXPECT_EQ(state.sourceName, own) << c.name;
    EXPECT_EQ(readFile(own), "<html>new</html>\n") << c.name;
  }

  // The user's own old text beside the page is replaced, without a word.
  fsys::remove(host(planted));
  writeFile(planted, "old text");
  press({"x"});
  EXPECT_EQ(check("C:\\WEB\\PAGE.HTM"), Phase::Read);
  EXPECT_EQ(readFile(planted), "<html>new</html>\n");
  EXPECT_EQ(state.sourceName, planted);
}

// The converted text of an HTML lesson may itself look like a page; it
// is not removed to make room for its own conversion.
TEST_F(HtmlCheckTest, ConvertingTheConvertedTextLosesNothing) {
  // The source differs from the temporary name only in case. As the converter writes nothing here,
  // a source removed beforehand would be lost.
  writeFile("C:\\WEB\\mvr-temp.$$$", "<html>\n<p>lesson</p>\n");
  program.env["MAVRINO_HTMSTRIP"] = "true";
  press({"x"});
  EXPECT_EQ(check("C:\\WEB\\mvr-temp.$$$"), Phase::End);
  EXPECT_EQ(row(5), " File not HTML or other file error - show as ASCII [any key] - [ESC]: exit");
  EXPECT_EQ(readFile("C:\\WEB\\mvr-temp.$$$"), "<html>\n<p>lesson</p>\n");
  // Temporary names are exact: the upper-case name is another, missing file.
  EXPECT_FALSE(fs.fileExists("C:\\WEB\\MVR-TEMP.$$$"));
}

TEST_F(HtmlCheckTest, ConverterBesideTheProgramIsFound) {
  // The converter gets the page as its first argument and the file to write as its second. No
  // command is set in the environment here, so the one beside the program is used.
  writeFile("C:\\BIN\\htmstrip", "#!/bin/sh\nprintf 'converted\\n' > \"$2\"\n");
  fsys::permissions(host("C:\\BIN\\htmstrip"), fsys::perms::owner_all);
  program.toolDirectory = host("C:\\BIN");
  page("<html>\n");
  press({"x"});
  check("C:\\WEB\\PAGE.HTM");
  EXPECT_EQ(readFile("C:\\WEB\\MVR-TEMP.$$$"), "converted\n");
}

// A build tree has the converter beside the program; an installed program
// has it in libexec beside bin. One beside the program wins.
TEST_F(HtmlCheckTest, ConverterIsLookedUpBesideThenInLibexec) {
  const std::string beside = "C:\\usr\\bin\\htmstrip";
  const std::string libexec = "C:\\usr\\libexec\\mavrino\\htmstrip";
  struct Case {
    std::vector<std::string> present;
    std::string found;  // empty: from PATH
  };
  const Case cases[] = {
      {{beside}, beside},
      {{libexec}, libexec},
      {{beside, libexec}, beside},
      {{}, ""},
  };
  for (const Case& c : cases) {
    // Tools of the case before would otherwise still be found.
    fsys::remove_all(host("C:\\usr"));
    for (const std::string& name : c.present) {
      writeFile(name, "#!/bin/sh\n");
      fsys::permissions(host(name), fsys::perms::owner_all);
    }
    // The libexec directory is reached from the parent of bin, and a slash at the end of the name
    // must not change which parent that is.
    for (const std::string& directory : {host("C:\\usr\\bin"), host("C:\\usr\\bin") + "/"}) {
      // With a tool only in libexec, or with none at all, nothing else has created bin.
      fsys::create_directories(directory);
      program.toolDirectory = directory;
      // A tool that was found is given by its full path, quoted for the shell; otherwise the bare
      // name leaves the search to PATH.
      EXPECT_EQ(converterCommand(program), c.found.empty() ? "htmstrip" : shellQuote(host(c.found)))
          << directory << " " << c.present.size();
    }
  }
}

// The program's own directory is a host path, found whatever the drives are.
TEST_F(HtmlCheckTest, ConverterOfTheProgramIsFoundOnNoDrive) {
  // This directory lies on neither drive, so its path has no DOS form to go through.
  TempDir outside;
  fsys::create_directories(outside.path() + "/bin");
  const std::pair<std::string, std::string> cases[] = {
      {"/bin/htmstrip", "bin/htmstrip"},
      {"/libexec/mavrino/htmstrip", "libexec/mavrino/htmstrip"},
  };
  program.toolDirectory = outside.path() + "/bin";
  for (const auto& [tool, fromProgram] : cases) {
    std::string path = outside.path() + tool;
    fsys::create_directories(fsys::path(path).parent_path());
    std::ofstream(path) << "#!/bin/sh\nprintf 'converted\\n' > \"$2\"\n";
    fsys::permissions(path, fsys::perms::owner_all);
    EXPECT_EQ(converterCommand(program), shellQuote(outside.path() + "/" + fromProgram));
    page("<html>\n");
    press({"x"});
    check("C:\\WEB\\PAGE.HTM");
    EXPECT_EQ(readFile("C:\\WEB\\MVR-TEMP.$$$"), "converted\n") << tool;
    // A tool left beside the program would win over the libexec one in the next pass, and the last
    // check needs both gone.
    fsys::remove(path);
  }
  EXPECT_EQ(converterCommand(program), "htmstrip");
}

// Ctrl+C ends the converter part-way: the page is read as it is, never
// the cut text it left.
TEST_F(HtmlCheckTest, InterruptedConverterLeavesThePageAsText) {
  writeFile("C:\\BIN\\conv", "printf 'cut sho' > \"$2\"\nkill -INT $$\n");
  program.env["MAVRINO_HTMSTRIP"] = "sh " + shellQuote(host("C:\\BIN\\conv"));
  page("<html>\n");
  press({"x", "x"});
  EXPECT_EQ(check("C:\\WEB\\PAGE.HTM"), Phase::Read);
  EXPECT_EQ(row(5), " File not HTML or other file error - show as ASCII [any key] - [ESC]: exit");
  EXPECT_EQ(bottom(), " ■■■");  // shown while the converter ran
  EXPECT_FALSE(exists("C:\\WEB\\MVR-TEMP.$$$"));
  EXPECT_EQ(state.sourceName, "C:\\WEB\\PAGE.HTM");
  EXPECT_EQ(formatFlags(state), "0001");
}

TEST_F(HtmlCheckTest, PlainTextFormatWithoutMarkupAsksNothing) {
  writeFile("C:\\DOC\\README", "Just text.\n");
  EXPECT_EQ(check("C:\\DOC\\README"), Phase::Read);
  EXPECT_EQ(state.sourceName, "C:\\DOC\\README");
  setFormat(state, "0002");
  EXPECT_EQ(check("C:\\DOC\\README"), Phase::Read);
  EXPECT_EQ(formatFlags(state), "0001");
}

}  // namespace
