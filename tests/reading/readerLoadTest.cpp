// Loading an item: display lines, buffer sizing, low-memory mode.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/namespaces.h"
#include "reading/displayLines.h"
#include "reading/loadItem.h"
#include "reading/readSource.h"
#include "viewer/ViewerTest.h"

using namespace mavrino;
using namespace mavrino::layers;

namespace {

using LoadItemTest = ViewerTest;

TEST_F(LoadItemTest, LongLineIsCutIntoRowsOf80Columns) {
  std::string line;
  for (int i = 0; i < 200; ++i) line += static_cast<char>('a' + i % 26);
  show(line + "\nnext\n");
  EXPECT_EQ(row(1), line.substr(0, 80));
  EXPECT_EQ(row(2), line.substr(80, 80));
  EXPECT_EQ(row(3), line.substr(160));
  EXPECT_EQ(row(4), "next");
  EXPECT_EQ(state.loadedLineCount, 4);
}

// Every kind of line end ends a line where it stands, and a line of exactly
// 80 columns takes one row with no empty row after it.
TEST_F(LoadItemTest, LineEndsAnywhereAndExactWidthLines) {
  std::string x80(80, 'x'), y100(100, 'y');
  show("abc\rdef\r\n" + x80 + "\r\n" + y100 + "\ndef\n\rend");
  const std::string expected[] = {"abc",           "def", x80, y100.substr(0, 80),
                                  y100.substr(80), "def", "",  "end"};
  for (int r = 1; r <= 8; ++r) EXPECT_EQ(row(r), expected[r - 1]) << r;
  EXPECT_EQ(state.loadedLineCount, 8);
}

TEST_F(LoadItemTest, TabsExpandToMultiplesOfEightAndCountInTheCut) {
  show("a\tb\tc\n" + std::string(10, '\t') + "xy\n");
  EXPECT_EQ(row(1), "a       b       c");
  EXPECT_EQ(row(2), "");  // 80 columns of blanks
  EXPECT_EQ(row(3), "xy");
}

TEST_F(LoadItemTest, LfCrLfAndCrFilesShowTheSameLines) {
  std::string lf = fixture("reader-news3.txt");
  show(lf, {"Right"});
  std::string expected = screen.text();
  for (std::string end : {"\r\n", "\r"}) {
    std::string other;
    for (char c : lf) other += c == '\n' ? end : std::string(1, c);
    show(other, {"Right"});
    EXPECT_EQ(screen.text(), expected);
  }
}

TEST_F(LoadItemTest, LastItemRunsToTheEndOfTheFile) {
  show("a\n.\nb\n.\ntrailing text\n", {"Right"});
  EXPECT_EQ(state.itemCount, 2);
  EXPECT_EQ(row(1), "b");
  EXPECT_EQ(row(2), ".");
  EXPECT_EQ(row(3), "trailing text");
}

// The source cut after the pass found its items: an item of which nothing
// is left says so instead of showing an empty page; the others still show.
TEST_F(LoadItemTest, AnItemCutAwayFromTheSourceSaysTheFileHasChanged) {
  const std::string bytes = "first\n.\nsecond\n.\nthird\n.\n";
  show(bytes, {});
  ASSERT_EQ(state.itemCount, 3);
  ASSERT_EQ(::truncate(host("C:\\MAIL\\NEWS.TXT").c_str(), static_cast<off_t>(bytes.find("third"))),
            0);
  then({"Right"});
  EXPECT_EQ(row(1), "second");
  then({"Right"});
  EXPECT_EQ(bottom(), " Item 3 can no longer be read: the file has changed  [any key]");
  then({"x", "Left"});
  EXPECT_EQ(row(1), "second");
}

TEST_F(LoadItemTest, ItemThatIsNotUtf8IsShownAsCodePage437Throughout) {
  show("caf\xC3\xA9\n\x82t\x82\n");
  EXPECT_EQ(row(1), "caf├⌐");
  EXPECT_EQ(row(2), "été");
}

TEST_F(LoadItemTest, BufferIsSizedFromTheLongestItemOrTheWholeSource) {
  show(numbered(1, 20) + ".\n" + numbered(1, 40) + ".\n");
  EXPECT_EQ(program.reader.counts.maxItemLines, 41);
  EXPECT_EQ(program.reader.itemBufferLines, 45);
  show(numbered(1, 20));
  EXPECT_EQ(program.reader.singleBufferLines, 30);
  EXPECT_EQ(program.reader.lowMemoryMode, 0);
}

class LowMemoryTest : public LoadItemTest {
 protected:
  LowMemoryTest() { program.env["MAVRINO_FREE_MEMORY"] = std::to_string(65535 + 80 * 10); }
  std::string source() {
    return "short item\n.\n" + std::string(100, 'w') + "\n" + numbered(2, 30) + ".\n";
  }
};

TEST_F(LowMemoryTest, WarnsThatTheDisplaySlows) {
  show(source());
  EXPECT_EQ(bottom(),
            " One or more LONG items: MAVRINO display slows, lines cut to max.80  [any key]");
  EXPECT_EQ(beeps(), std::vector<int>{800});
  EXPECT_EQ(program.reader.lowMemoryMode, 1);
  EXPECT_EQ(program.reader.reducedBufferLines, 10);
}

TEST_F(LowMemoryTest, ShortItemFromTheReducedBufferLongOneFromTheFile) {
  show(source(), {"x"});
  EXPECT_EQ(row(1), "short item");
  EXPECT_EQ(state.showFromFile, 0);
  EXPECT_TRUE(bottom().starts_with(" Msg.# 1  of 2 "));
  show(source(), {"x", "Right"});
  EXPECT_EQ(state.showFromFile, 1);
  EXPECT_EQ(row(1), std::string(80, 'w'));  // one row per source line, cut to 80
  EXPECT_EQ(row(2), "line 2");
  EXPECT_EQ(row(24), "line 24");
  EXPECT_EQ(program.reader.linePositionMode, 0);  // the next item tries the buffer again
  press({"PgDn"});
  runFrom(Phase::View);
  EXPECT_EQ(row(1), "line 25");
  EXPECT_EQ(row(7), ".");
}

// Lines read from the file end at CR LF and CR as well as at LF, with no
// stray CR glyph.
TEST_F(LowMemoryTest, LinesFromTheFileEndAtEveryKindOfLineEnd) {
  for (std::string end : {"\n", "\r\n", "\r"}) {
    std::string item2 = std::string(100, 'w') + end + numbered(2, 30, end) + "." + end;
    show("short item" + end + "." + end + item2, {"x", "Right"});
    EXPECT_EQ(state.showFromFile, 1) << end.size();
    EXPECT_EQ(state.loadedLineCount, 31) << end.size();
    EXPECT_EQ(row(1), std::string(80, 'w'));
    EXPECT_EQ(row(2), "line 2");
    EXPECT_EQ(row(24), "line 24");
    then({"PgDn"});
    EXPECT_EQ(row(1), "line 25");
    EXPECT_EQ(row(6), "line 30");
    EXPECT_EQ(row(7), ".");
  }
}

// A line longer than the read block is checked for UTF-8 on its start
// only, and that start may end inside a character.
TEST_F(LowMemoryTest, LineLongerThanTheBlockCutInsideACharacterStaysUtf8) {
  std::string e(2, ' ');
  e[0] = '\xC3', e[1] = '\xA9';  // é
  std::string line = "x";
  for (int i = 0; i < (5 << 20) / 2; ++i) line += e;
  show("short item\n.\n" + line + "\n.\n", {"x", "Right"});
  EXPECT_EQ(state.showFromFile, 1);
  std::string shown = "x";
  for (int i = 0; i < 79; ++i) shown += e;
  EXPECT_EQ(row(1), shown);
}

// A line longer than the reader's block is cut as it is read, into the
// display lines the whole line gives; a byte that is not UTF-8 far into it
// still shows the whole item as code page 437.
TEST_F(LoadItemTest, LineLongerThanTheBlockGivesTheLinesOfTheWholeLine) {
  std::string unit = "\xC3\xA9 word\twith tab ";
  std::string line;
  while (line.size() < (9 << 20)) line += unit;
  struct Case {
    const char* what;
    std::string line;
    Charset charset;
  };
  const Case cases[] = {{"UTF-8", line, Charset::Utf8},
                        {"one stray byte near the end", line + "\x82 end", Charset::Cp437}};
  for (const Case& c : cases) {
    show("head\n" + c.line + "\nlast\n");
    TextBuffer expected{""};
    appendDisplayLines(expected, "head", c.charset);
    appendDisplayLines(expected, c.line, c.charset);
    appendDisplayLines(expected, "last", c.charset);
    EXPECT_EQ(program.reader.itemCharset, c.charset) << c.what;
    ASSERT_EQ(program.textBuffer.size(), expected.size()) << c.what;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
      differing += program.textBuffer[i] != expected[i];
    EXPECT_EQ(differing, 0u) << c.what;
  }
}

// The display lines of a text cut whole, line by line, as a reference.
TextBuffer displayLinesOf(std::string_view text, Charset charset) {
  TextBuffer lines{""};
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    appendDisplayLines(lines, text.substr(at, end - at), charset);
    at = end + (text.substr(end).starts_with("\r\n") ? 2 : 1);
  }
  return lines;
}

std::size_t differingLines(const TextBuffer& a, const TextBuffer& b, std::size_t count) {
  std::size_t differing = 0;
  for (std::size_t i = 0; i < count; ++i) differing += a[i] != b[i];
  return differing;
}

// An item larger than four of the loader's 4 MB blocks, whose lines meet the
// blocks in every way: a CR at the end of a block with its LF in the next, a
// character cut by a block's end, a line over several blocks, and CR and LF
// ends around them. `tail` ends it.
std::string hugeItem(std::string_view tail) {
  constexpr std::size_t block = std::size_t{4} << 20;
  std::string text;
  auto shortLinesTo = [&](std::size_t end) {
    while (text.size() + 40 < end) text += "a short line\twith \xC3\xA9 and a tab\n";
    text.append(end - text.size(), 'p');
  };
  shortLinesTo(block - 1);
  text += "\r\n";
  shortLinesTo(2 * block - 1);
  text += "\xC3\xA9\r";
  std::string longLine;
  while (longLine.size() < (std::size_t{10} << 20)) longLine += "\xE6\xBC\xA2 long\tline ";
  text += longLine + "\rcr only\r\nlf\n";
  text += tail;
  return text;
}

// A huge item is read as far as its first block before its first page is
// shown; the rest, loaded after, gives the lines loading it whole gives. A
// byte that is not UTF-8 in the rest turns the whole item to code page 437.
TEST_F(LoadItemTest, AHugeItemLoadsItsFirstBlockFirstAndTheRestAsAWhole) {
  struct Case {
    const char* what;
    std::string tail;
    Charset charset;
  };
  const Case cases[] = {
      {"UTF-8 throughout", "the last line", Charset::Utf8},
      {"a stray byte past the first block", "the \x82 last line\n", Charset::Cp437}};
  for (const Case& c : cases) {
    const std::string text = hugeItem(c.tail);
    const TextBuffer expected = displayLinesOf(text, c.charset);
    writeFile("C:\\MAIL\\HUGE.TXT", text);
    state.sourceName = "C:\\MAIL\\HUGE.TXT";
    ASSERT_TRUE(reading::readSource(program)) << c.what;
    ASSERT_TRUE(reading::itemLoadPending(program)) << c.what;
    const std::size_t first = program.textBuffer.size();
    EXPECT_GT(first, 25u) << c.what;
    EXPECT_LT(first, expected.size() / 2) << c.what;
    EXPECT_EQ(state.loadedLineCount, static_cast<std::int64_t>(first) - 1) << c.what;
    if (c.charset == Charset::Utf8) {
      EXPECT_EQ(differingLines(program.textBuffer, expected, first), 0u) << c.what;
    }
    EXPECT_EQ(reading::finishItemLoad(program), c.charset == Charset::Utf8) << c.what;
    EXPECT_FALSE(reading::itemLoadPending(program)) << c.what;
    EXPECT_EQ(program.reader.itemCharset, c.charset) << c.what;
    ASSERT_EQ(program.textBuffer.size(), expected.size()) << c.what;
    EXPECT_EQ(differingLines(program.textBuffer, expected, expected.size()), 0u) << c.what;
    EXPECT_EQ(state.loadedLineCount, static_cast<std::int64_t>(expected.size()) - 1) << c.what;
  }
}

// The viewer has the whole of a huge item before it takes a key: Ctrl+PgDn
// goes to its last line, and a condensed header stands before the whole body.
TEST_F(LoadItemTest, TheViewerTakesKeysOnTheWholeOfAHugeItem) {
  const std::string body = hugeItem("the last line\n");
  const std::size_t bodyLines = displayLinesOf(body, Charset::Utf8).size() - 1;
  show(body, {"C-PgDn"});
  EXPECT_EQ(row(state.pageRows), "the last line");
  EXPECT_EQ(state.itemLineCount, static_cast<std::int64_t>(bodyLines));
  show("From: a\nSubject: b\n\n" + body, {"C-PgDn"});
  EXPECT_EQ(row(state.pageRows), "the last line");
  then({"C-PgUp"});
  EXPECT_EQ(row(1), "(no Date:)");
  EXPECT_EQ(row(6), "a short line    with \xC3\xA9 and a tab");
  EXPECT_EQ(state.itemLineCount, static_cast<std::int64_t>(bodyLines) + 5);
}

// One huge line costs far more than its one source line: the reader holds
// it whole and it becomes many display lines.
TEST_F(LoadItemTest, OneHugeLineIsSizedByWhatLoadingItCosts) {
  program.env["MAVRINO_FREE_MEMORY"] = std::to_string(65535 + (3 << 20));
  std::string line;
  for (int i = 0; i < (2 << 20); ++i) line += static_cast<char>('a' + i % 26);
  show(line + "\n", {"x"});
  EXPECT_EQ(program.reader.lowMemoryMode, 1);
  EXPECT_EQ(state.showFromFile, 1);
  EXPECT_EQ(program.reader.linePositionMode, 1);  // a reduced buffer would still hold the line
  EXPECT_EQ(row(1), line.substr(0, 80));
}

// Memory refused while loading (here by a limit on the address space) is
// told on the bottom row, and the item is shown from the file.
TEST_F(LoadItemTest, MemoryRunningOutWhileLoadingFallsBackToTheFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs the address space";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string huge = host("C:\\MAIL\\HUGE.TXT");
  std::filesystem::create_directories(host("C:\\MAIL"));
  std::ofstream(huge) << "start of a line that never ends";
  std::filesystem::resize_file(huge, std::uintmax_t{1} << 30);  // NULs, no line end
  auto body = [&] {
    program.env["MAVRINO_FREE_MEMORY"] = std::to_string(std::int64_t{64} << 30);
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    statm >> pages;
    auto limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) +
                 (rlim_t{512} << 20);
    rlimit r{limit, limit};
    if (::setrlimit(RLIMIT_AS, &r) != 0) std::_Exit(2);
    state.sourceName = "C:\\MAIL\\HUGE.TXT";
    runFrom(Phase::Read);
    bool told = bottom().starts_with(" Not enough memory for this item");
    press({"x"});
    runFrom(Phase::Read);
    bool fromFile = state.showFromFile == 1 && row(1).starts_with("start of a line");
    if (!told || !fromFile) std::fprintf(stderr, "told %d, row 1 \"%s\"\n", told, row(1).c_str());
    std::_Exit(told && fromFile ? 0 : 1);
  };
  EXPECT_EXIT(body(), testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
