// The reading pass: where items begin, their index lines and line counts.
#include <regex>
#include <string>

#include "core/text.h"
#include "program/passGrowth.h"
#include "reading/readSource.h"
#include "support/TestProgram.h"

namespace {

class ReadingPassTest : public ProgramTest {
 protected:
  void read(std::string_view bytes, bool poorFormat = false) {
    writeFile("C:\\MAIL\\SOURCE.TXT", bytes);
    state.sourceName = "C:\\MAIL\\SOURCE.TXT";
    state.format = poorFormat ? Format::FuzzyMail : Format::NewsMail;
    ASSERT_TRUE(runReadingPass(program));
  }
  std::vector<std::int64_t> offsets() const {
    return {program.itemOffsets.begin() + 1,
            program.itemOffsets.begin() + 1 + static_cast<std::ptrdiff_t>(state.itemCount)};
  }
};

// Position (from 1) just after the n-th occurrence of `mark`.
std::int64_t after(const std::string& text, const std::string& mark, int n) {
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) at = text.find(mark, at) + mark.size();
  return static_cast<std::int64_t>(at) + 1;
}

TEST_F(ReadingPassTest, NewsFileOfThreeItemsGivesTheirStartsAndRecords) {
  std::string news = fixture("reader-news3.txt");
  read(news);
  EXPECT_EQ(state.itemCount, 3);
  EXPECT_EQ(offsets(),
            (std::vector<std::int64_t>{1, after(news, "\n.\n", 1), after(news, "\n.\n", 2)}));
  ASSERT_EQ(program.itemFields.size(), 4u);
  EXPECT_EQ(indexLines(program)[1],
            "  1. 03 Jun 2024  Alice Archer <alice@  First news item                        ");
  EXPECT_EQ(indexLines(program)[2].substr(0, 40), "  2. 04 Jun 2024  Bob Baker <bob@examp  ");
  EXPECT_EQ(indexLines(program)[3].substr(0, 16), "  3. 05 Jun 2024");
  EXPECT_EQ(indexLines(program)[1].size(), 79u);
}

TEST_F(ReadingPassTest, OnlyALineOfOnePeriodEndsAnItem) {
  read("a\n .\nb\n..\nc\n.\nd\n. \ne\n");
  EXPECT_EQ(state.itemCount, 1);
  EXPECT_EQ(program.reader.counts.totalLines, 9);
}

TEST_F(ReadingPassTest, NewsHeaderIsDoneAfterThreeHeaderLines) {
  read("From: one\nFrom: two\nSubject: s\nDate: 1 Jan 2024\n\nx\n.\n");
  EXPECT_EQ(indexLines(program)[1].substr(0, 40), "  1.              two                   ");
}

TEST_F(ReadingPassTest, DateFieldTakesElevenColumnsFromTheFirstDigit) {
  read("Date: Sunday, 7 July 2024 08:00\n.\nDate: no digits here\n.\nDate:   12 Mar 2024\n.\n");
  EXPECT_EQ(indexLines(program)[1].substr(5, 11), "7 July 2024");
  EXPECT_EQ(indexLines(program)[2].substr(5, 11), "           ");
  EXPECT_EQ(indexLines(program)[3].substr(5, 11), "12 Mar 2024");
}

TEST_F(ReadingPassTest, FileWithoutPeriodLineIsOneItemWithABlankRecord) {
  read("From: x\nSubject: y\n\nbody\n");
  EXPECT_EQ(state.itemCount, 1);
  ASSERT_EQ(program.itemFields.size(), 2u);
  EXPECT_EQ(indexLines(program)[1], "");
}

TEST_F(ReadingPassTest, EmptySourceIsOneItem) {
  read("");
  EXPECT_EQ(state.itemCount, 1);
  EXPECT_EQ(program.reader.counts.totalLines, 0);
}

TEST_F(ReadingPassTest, PoorFormatMessagesBeginAfterTheBlankBeforeTheirHeader) {
  std::string mail = fixture("reader-poor3.txt");
  read(mail, true);
  EXPECT_EQ(state.itemCount, 3);
  EXPECT_EQ(offsets(), (std::vector<std::int64_t>{1, after(mail, "First message.\n\n", 1),
                                                  after(mail, "Second message.\n\n", 1)}));
  EXPECT_EQ(indexLines(program)[1].substr(0, 45), "  1. 06 Jun 2024  ann@example.com       Poor ");
  EXPECT_EQ(indexLines(program)[2].substr(0, 48),
            "  2. 07 Jun 2024  ben@example.com       Poor two");
  EXPECT_EQ(indexLines(program)[3].substr(0, 50),
            "  3. 08 Jun 2024  cid@example.com       Poor three");
}

TEST_F(ReadingPassTest, PoorFormatRepeatedToLineDelaysTheNextItem) {
  read(
      "From: a\nTo: t\nSubject: s1\nDate: 1 Jan 2024\n\nbody\n\n"
      "From: b\nTo: t\nSubject: s2\nDate: 2 Jan 2024\n\nbody\n\n"
      "From: c\nTo: u\nSubject: s3\nDate: 3 Jan 2024\n\nbody\n",
      true);
  // The second message counts three fields only; the fourth is the next From: line.
  EXPECT_EQ(state.itemCount, 2);
  EXPECT_EQ(indexLines(program)[2].substr(0, 21), "  2.  2 Jan 2024  c  ");
}

// A "From:" line in a body counts as a header line and is stored; the empty
// lines after it make the stored lines forgotten at the fourth empty line
// since the last header set. Forgotten, the repeated To: line of the next
// message counts too, so its Subject: line completes the set before its
// Date: line is seen, and the record has no date.
TEST_F(ReadingPassTest, PoorFormatBodyFromLineAndTheEmptyLinesAfterIt) {
  const std::pair<int, const char*> cases[] = {
      {3, "  2.  2 Jan 2024  b                     s2"},
      {4, "  2.              b                     s2"},
  };
  for (auto [emptyLines, record] : cases) {
    std::string first =
        "From: a\nTo: t\nSubject: s1\nDate: 1 Jan 2024\n\nquoted:\nFrom: someone\n" +
        std::string(static_cast<std::size_t>(emptyLines), '\n');
    read(first + "From: b\nTo: t\nSubject: s2\nDate: 2 Jan 2024\n\nbody\n", true);
    EXPECT_EQ(state.itemCount, 2) << emptyLines;
    EXPECT_EQ(offsets(),
              (std::vector<std::int64_t>{1, static_cast<std::int64_t>(first.size()) + 1}));
    EXPECT_EQ(trimRight(indexLines(program)[1]), "  1.  1 Jan 2024  a                     s1");
    EXPECT_EQ(trimRight(indexLines(program)[2]), record) << emptyLines;
  }
}

TEST_F(ReadingPassTest, PoorFormatForwardedHeaderSetStartsAnItem) {
  read(
      "From: a\nTo: t\nSubject: s\nDate: 1 Jan 2024\n\nLook at this:\n\n"
      "From: f\nTo: g\nSubject: fwd\nDate: 2 Jan 2024\n\ntext\n",
      true);
  EXPECT_EQ(state.itemCount, 2);
}

// Without an empty line after the last header set, the next item begins
// with the first line of its own header, never where an earlier item does.
TEST_F(ReadingPassTest, PoorFormatHeaderSetsWithoutEmptyLinesStartItemsOfTheirOwn) {
  const std::string one = "From: a\nTo: t\nSubject: s1\nDate: 1 Jan 2024\nbody\n";
  const std::string two = "From: b\nTo: u\nSubject: s2\nDate: 2 Jan 2024\nbody two\n";
  const std::string three = "From: c\nTo: v\nSubject: s3\nDate: 3 Jan 2024\n";
  for (std::string lead : {"", "\n"}) {
    read(lead + one + two + three, true);
    auto start = static_cast<std::int64_t>(lead.size()) + 1;
    EXPECT_EQ(offsets(), (std::vector<std::int64_t>{
                             1, start + static_cast<std::int64_t>(one.size()),
                             start + static_cast<std::int64_t>(one.size() + two.size())}))
        << (lead.empty() ? "no empty line" : "an empty line before the first header");
  }
}

TEST_F(ReadingPassTest, LineEndsOfEveryKindSplitAlike) {
  std::string lf = fixture("reader-news3.txt");
  read(lf);
  std::vector<std::string> expected = indexLines(program);
  std::int64_t lines = program.reader.counts.totalLines;
  for (std::string end : {"\r\n", "\r"}) {
    std::string other;
    for (char c : lf) other += c == '\n' ? end : std::string(1, c);
    read(other);
    EXPECT_EQ(indexLines(program), expected) << (end == "\r" ? "CR" : "CR LF");
    EXPECT_EQ(program.reader.counts.totalLines, lines);
    EXPECT_EQ(state.itemCount, 3);
  }
}

// A poor-format item begins after the empty line before its header,
// whatever ends the lines.
TEST_F(ReadingPassTest, PoorFormatItemStartsFollowTheLineEnds) {
  std::string lf = fixture("reader-poor3.txt");
  for (std::string end : {"\n", "\r\n", "\r"}) {
    std::string mail;
    for (char c : lf) mail += c == '\n' ? end : std::string(1, c);
    read(mail, true);
    EXPECT_EQ(offsets(), (std::vector<std::int64_t>{1, after(mail, "First message." + end + end, 1),
                                                    after(mail, "Second message." + end + end, 1)}))
        << (end == "\r"   ? "CR"
            : end == "\n" ? "LF"
                          : "CR LF");
  }
}

TEST_F(ReadingPassTest, WideLineCountsItsScreenRowsAndIsTrimmedForHeaderTests) {
  read("   Subject: " + std::string(200, 'x') + "   \nFrom: f\nDate: 1 Jan 2024\n.\n");
  // One for the line, then (columns + 79) / 80 + 1 for its rows: 212 columns.
  EXPECT_EQ(program.reader.counts.maxItemLines, 4 + (212 + 79) / 80 + 1);
  EXPECT_EQ(indexLines(program)[1].substr(40, 4), "xxxx");
}

// The rows a line adds, as they were first counted: on a copy with its
// TABs expanded, measured by the display width.
std::int64_t referenceRows(const std::string& line) {
  Charset cs = charsetOf(line);
  auto width = [&](std::string_view t) { return displayWidth(expandTabs(t, cs), cs); };
  if (line.size() <= 10 || width(line) <= 80) return 1;
  std::string_view t = line;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return 1 + (static_cast<std::int64_t>(width(t)) + 79) / 80 + 1;
}

std::string times(int n, const std::string& piece) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

TEST_F(ReadingPassTest, WideLinesCountTheRowsTheyAlwaysCounted) {
  const std::string lines[] = {
      std::string(80, 'x'),
      std::string(81, 'x'),
      std::string(10, ' ') + std::string(75, 'x'),
      std::string(78, 'x') + "     ",
      std::string(161, 'x'),
      std::string(1000, 'y'),
      "\t" + std::string(72, 'x'),
      "\t" + std::string(73, 'x'),
      "x\t\t\t\t\t\t\t\t\t\tx",
      std::string(79, 'x') + "\t",
      times(40, "日"),
      times(41, "日"),
      "x" + times(40, "日"),
      times(81, "e\xcc\x81"),
      times(40, "\U0001F680") + "\t",
      times(81, "\x01"),
      times(81, "\xc2\x85"),
      times(80, "\xb0"),
      times(81, "\xb0"),
      "\xe9" + std::string(80, 'x'),
      "\xe6\x97" + std::string(79, 'x'),
      "caf\xe9\t" + std::string(73, 'x'),
      "   \t" + times(30, "é") + "\t" + times(20, "日") + "   ",
  };
  for (const std::string& line : lines) {
    read(line + "\n.\n");
    // The line's rows, then one for the period line.
    EXPECT_EQ(program.reader.counts.maxItemLines, referenceRows(line) + 1) << printableText(line);
  }
}

// A pass that takes long shows on the Reading row how far it has come:
// here each look at the clock finds it 300 ms later, and the file is read
// in blocks of 4 MiB.
TEST_F(ReadingPassTest, LongPassShowsHowFarItHasCome) {
  std::int64_t now = 0;
  program.steadyMs = [&] { return now += 300; };
  std::string news;
  while (news.size() < (std::size_t{9} << 20)) news += std::string(63, 'x') + "\n.\n";
  news.resize(std::size_t{9} << 20);
  read(news);
  // The clock moves 300 ms at each look, so the row shows how far the pass
  // has come; the last look, at its end, shows 100 per cent. The rate
  // follows from the fake clock and the number of looks.
  const std::regex shown(
      " Reading: C:\\\\MAIL\\\\SOURCE\\.TXT {15}100% +[0-9]+ MB/s \\[F6\\]:Index   \\.\\.\\.wait");
  EXPECT_TRUE(std::regex_match(bottom(), shown)) << bottom();
}

// Escape on the Reading row stops a pass that runs before the first page
// (the whole pass waited for): the items found so far stay, and the
// bottom row says the rest is left out. A key typed during a short pass
// is not looked at: it is left for the screen it was meant for.
TEST_F(ReadingPassTest, EscapeStopsThePassBeforeTheFirstPage) {
  std::string news;
  for (int i = 0; i < 4'000'000; ++i) news += "x\n.\n";
  const auto total = static_cast<std::int64_t>(news.size() / 4);
  std::int64_t now = 0;
  program.steadyMs = [&] { return now += 300; };
  press({"Esc"});
  read(news);
  EXPECT_LT(state.itemCount, total);
  EXPECT_EQ(program.sources.openNote, passStoppedMessage);

  now = 0;
  program.steadyMs = [&] { return now; };
  press({"Esc"});
  read("x\n.\ny\n.\n");
  EXPECT_EQ(state.itemCount, 2);
  EXPECT_TRUE(program.sources.openNote.empty());
  EXPECT_EQ(program.console.pollKey(), key::Escape);
}

// Loading the one item of a text file reads the whole file again: the
// clock moves only while item 1 loads, so only the load can show progress.
TEST_F(ReadingPassTest, LoadingTheWholeFileAsItemOneShowsHowFarItHasCome) {
  std::int64_t now = 0;
  program.steadyMs = [&] { return program.reader.onRead ? now += 300 : now; };
  writeFile("C:\\MAIL\\BIG.TXT", std::string((std::size_t{9} << 20) - 1, 'x') + "\n");
  state.sourceName = "C:\\MAIL\\BIG.TXT";
  state.format = Format::Html;
  ASSERT_TRUE(readSource(program));
  // The rate follows from the fake clock and the number of reads.
  const std::regex shown(
      " Reading: C:\\\\MAIL\\\\BIG\\.TXT {17} 100% +[0-9]+ MB/s \\.\\.\\. please wait\\.\\.\\.");
  EXPECT_TRUE(std::regex_match(bottom(), shown)) << bottom();
  EXPECT_FALSE(program.reader.onRead);
}

TEST_F(ReadingPassTest, ThousandsOfItemsWidenTheNumberColumn) {
  std::string news;
  for (int i = 0; i < 1200; ++i) news += "Subject: s\n.\n";
  read(news);
  EXPECT_EQ(state.itemCount, 1200);
  EXPECT_EQ(indexLines(program)[1].substr(0, 6), "   1. ");
  EXPECT_EQ(indexLines(program)[1200].substr(0, 6), "1200. ");
}

// Two items in 2 MiB: a tiny first item must not make the tables take
// room for one item per three bytes of the whole file.
TEST_F(ReadingPassTest, TinyFirstItemDoesNotSizeTheTablesForTheWholeFile) {
  std::string news = ".\n";
  while (news.size() < (std::size_t{2} << 20)) news += std::string(70, 'x') + "\n";
  news += ".\n";
  read(news);
  EXPECT_EQ(state.itemCount, 2);
  EXPECT_LT(program.itemOffsets.capacity(), 1000u);
  EXPECT_LT(program.itemFields.capacity(), 1000u);
}

}  // namespace

namespace {

// An mbox read as News/Mail: items at postmarks after an empty line, the
// last one counted, period lines and quoted "From " lines left as text.
TEST_F(ReadingPassTest, MboxItemsBeginAtPostmarks) {
  const std::string pm = "From a@example.org Mon Mar  4 10:00:00 2024";
  struct Case {
    std::string source;
    std::int64_t items;
  };
  const Case cases[] = {
      {pm + "\n", 1},
      {pm + "\nSubject: one\n\nbody\n.\nmore\n\n" + pm + "\nSubject: two\n\nbody\n", 2},
      {pm + "\r\nSubject: one\r\n\r\nbody\r\n\r\n" + pm + "\r\nSubject: two\r\n\r\nx\r\n", 2},
      {pm + "\nSubject: one\n\nFrom me, hello\n>" + pm + "\n" + pm + "\nnot a header\n", 1},
      // A message cut short: its postmark counts when a header field follows.
      {pm + "\nSubject: one\n\ncut short\n" + pm + "\nSubject: two\n\nx\n", 2},
  };
  for (const Case& c : cases) {
    read(c.source);
    EXPECT_EQ(state.itemCount, c.items) << c.source;
    EXPECT_TRUE(program.reader.mboxSource);
  }
  read(cases[1].source);
  EXPECT_EQ(program.itemOffsets[2],
            static_cast<std::int64_t>(cases[1].source.rfind("From a@")) + 1);
  EXPECT_TRUE(indexLines(program)[2].find("two") != std::string::npos) << indexLines(program)[2];
  read(cases[4].source);
  EXPECT_TRUE(indexLines(program)[2].find("two") != std::string::npos) << indexLines(program)[2];
}

}  // namespace
