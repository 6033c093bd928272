/*
 * Converts small HTML pages to text and compares the result with exact strings, or with properties
 * that must hold: no line wider than kLineWidth, no control characters, no words lost. The
 * expected strings end each line with a newline, and an empty page gives empty text. The last
 * group works differently: it converts each page twice, parsed whole and parsed in small pieces,
 * and compares the two results with each other, so it shows that they agree and not that either is
 * right.
 */
#include "render.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "charset.h"
#include "realPages.h"
#include "wrap.h"

namespace htmstrip {
namespace {

// Empty lines inside the text are kept as empty strings, but the newline that ends the text adds
// no line of its own.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(HtmlToText, RendersInlineDetails) {
  // 73 columns, a blank and "aa" make 76, which would fit the line. Held together, "aa bb" would
  // end at column 79, one past the 78 that the quoted rule below fills ("> " and 76 dashes), so
  // the pair must move down as a whole.
  const std::string x73(73, 'x');
  const struct {
    const char* what;
    std::string html;
    std::string text;
  } cases[] = {
      {"empty page", "", ""},
      {"only markup", "<html><head><title>t</title></head><body> <p> </p></body></html>", ""},
      {"whitespace collapses", "<p>  a \n\t b  </p>", "a b\n"},
      {"a final <br> adds no line", "<p>a<br>b<br></p><p>c</p>", "a\nb\n\nc\n"},
      {"runs of <br> give one empty line", "a<br><br><br><br>b", "a\n\nb\n"},
      {"no-break space holds words together", "<p>" + x73 + " aa&nbsp;bb</p>", x73 + "\naa bb\n"},
      {"underline counts columns", "<h1>\xE6\x97\xA5\xE6\x9C\xAC</h1>",
       "\xE6\x97\xA5\xE6\x9C\xAC\n====\n"},
      {"h3 is plain", "<h3>Sub</h3>x", "Sub\n\nx\n"},
      {"div breaks the line only", "<div>a</div><div>b</div>", "a\nb\n"},
      {"data: and empty links are not listed", "<a href='data:text/plain,x'>d</a> <a href=''>e</a>",
       "d e\n"},
      {"link target is cleaned", "<a href=' http://x/\ta\nb '>l</a>",
       "l[1]\n\nReferences\n\n[1] http://x/ab\n"},
      {"bare list item", "<li>loose", "* loose\n"},
      {"list directly in a list", "<ul><li>a</li><ul><li>b</li></ul></ul>", "* a\n  - b\n"},
      {"an item holding only a list shows one number",
       "<ol><li>a</li><li> <!-- c --> <ol><li>b</li><li>c</li></ol> </li><li>d</li></ol>",
       "1. a\n   1. b\n   2. c\n3. d\n"},
      {"an item with text before its list keeps its number",
       "<ol><li>a</li><li>x<ol><li>b</li></ol></li></ol>", "1. a\n2. x\n   1. b\n"},
      {"rule inside a quote", "<blockquote>a<hr>b</blockquote>",
       "> a\n> " + std::string(76, '-') + "\n> b\n"},
      {"pre keeps its empty lines, not those at its edges", "<p>x<pre>\n\n  a  \n\n\nb\n\n</pre>y",
       "x\n\n  a\n\n\nb\n\ny\n"},
      {"pre cut by a block keeps its empty lines", "<pre>a\n\n<div>b</div>c</pre>", "a\n\nb\nc\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(htmlToText(c.html), c.text) << c.what;
}

// Appends instead of "literal" + string, on which GCC 12 warns wrongly (-Wrestrict).
std::string numbered(const char* prefix, int i, const char* suffix = "") {
  // For example, "<a href=u", 3 and ">w</a>" give "<a href=u3>w</a>".
  std::string s = prefix;
  s += std::to_string(i);
  s += suffix;
  return s;
}

TEST(HtmlToText, ControlCharactersNeverReachTheTerminal) {
  // The literal is split before "1m" because a hex escape takes as many hex digits as follow:
  // "\x9B1" would be read as one number too large for a char.
  const std::string controls =
      "\x1b[31m\x07\x08\r\xC2\x9B"
      "1m\xC2\x85";
  // The same controls go in by four routes: flowing text, preformatted text, an attribute shown as
  // text, and a link target printed in the reference list.
  const std::string html = "<p>a" + controls + "</p><pre>b" + controls + "</pre><img alt='c" +
                           controls + "'><a href='http://x/" + controls + "'>d</a>";
  const std::string text = htmlToText(html);
  // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be negative
  // there and fail the comparison.
  for (const char c : text)
    EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
  // U+009B and U+0085 are controls too, but their UTF-8 bytes all lie above 0x20, so the loop lets
  // them pass and they need a search of their own.
  EXPECT_EQ(text.find("\xC2\x9B"), std::string::npos);
  EXPECT_EQ(text.find("\xC2\x85"), std::string::npos);
}

// A marker the column could not hold would push the row past the line.
TEST(HtmlToText, TableColumnsMakeRoomForMarkersOnLinesOfTheirOwn) {
  // A single word of 96 columns is wider than the line, so the table cannot be laid out at its
  // natural width, and the second cell has to hold its link marker in whatever room is left.
  const std::string row = "<table><tr><td>" + std::string(96, 'x') + "<td>";
  const std::string pages[] = {
      row + "<a href=u>x<pre>code</pre></a>",
      row + "<a href=u><h2>T</h2></a>",
      row + "<a href=u>a<p>b</a>",
      "<table><th colspan=2>" + std::string(119, 'x') + "<th colspan=2><a href=u>\U0001F600\t<ul>",
  };
  for (const std::string& html : pages) {
    const std::string text = htmlToText(html);
    // Without this check, text that had dropped the marker would pass the width check below.
    EXPECT_NE(text.find("[1]"), std::string::npos) << html;
    for (const std::string& line : linesOf(text)) EXPECT_LE(displayWidth(line), kLineWidth) << line;
  }
}

TEST(HtmlToText, MarkersGatheredAfterCodeWrapBetweenEachOther) {
  std::string code = "<code>";
  // Thirty markers take 9 * 3 + 21 * 4 = 111 columns, more than one line holds, so a run of them
  // with no blanks between has to break somewhere.
  for (int i = 1; i <= 30; ++i) code += numbered("<a href=u", i, ">w</a>");
  code += "<div>block</div></code>";
  for (const std::string& html : {code, "<table><tr><td>" + std::string(70, 'x') + "<td>" + code}) {
    const std::string text = htmlToText(html);
    for (const std::string& line : linesOf(text)) EXPECT_LE(displayWidth(line), kLineWidth) << line;
    // Each link's text is "w", so markers left in place would read "w[29]w[30]". Finding the two
    // side by side shows that they were gathered behind the code, and that neither was cut.
    EXPECT_NE(text.find("[29][30]"), std::string::npos) << text;
  }
}

// Columns that cannot keep their words give one block per row, each cell
// labelled with its column's header; no word is cut.
TEST(HtmlToText, WideTableKeepsItsWordsInBlocksPerRow) {
  // The widest words of the six columns take 8 + 7 + 14 + 13 + 19 + 15 = 76 columns. Five gaps of
  // even one blank bring that to 81, too wide for the line, so the table turns into blocks.
  std::string html =
      "<table><tr><th>Operator</th><th>Example</th><th>Meaning</th><th>Trait</th>"
      "<th>Compound assignment trait</th><th>Floating</th></tr>";
  html +=
      "<tr><td>*</td><td>a * b</td><td>Multiplication</td><td>std::ops::Mul</td>"
      "<td>std::ops::MulAssign</td><td>Multiplication*</td></tr>";
  html +=
      "<tr><td>&gt;&gt;</td><td>a &gt;&gt; b</td><td>Right Shift***</td><td>std::ops::Shr</td>"
      "<td>std::ops::ShrAssign</td><td>Arithmetic right shift</td></tr></table>";
  // The empty string stands for the blank line between the two rows' blocks; none follows the last
  // block.
  EXPECT_EQ(
      linesOf(htmlToText(html)),
      (std::vector<std::string>{
          "Operator: *", "Example: a * b", "Meaning: Multiplication", "Trait: std::ops::Mul",
          "Compound assignment trait: std::ops::MulAssign", "Floating: Multiplication*", "",
          "Operator: >>", "Example: a >> b", "Meaning: Right Shift***", "Trait: std::ops::Shr",
          "Compound assignment trait: std::ops::ShrAssign", "Floating: Arithmetic right shift"}));
}

TEST(HtmlToText, DeepNestingKeepsLinesWithinTheWidth) {
  std::string html;
  // At two columns a level, as in the nested list cases above, 40 levels would indent by 80
  // columns and leave no room for text, so the indentation has to stop growing at some depth.
  for (int i = 0; i < 40; ++i)
    html += numbered("<ul><li>level ", i, " with words enough to need wrapping at least once here");
  const std::string text = htmlToText(html);
  for (const std::string& line : linesOf(text)) EXPECT_LE(displayWidth(line), kLineWidth) << line;
  // The deepest item must still be there, with its first two words together on one line.
  EXPECT_NE(text.find("level 39"), std::string::npos);
}

TEST(HtmlToText, KeepsTextOfPathologicallyDeepTrees) {
  std::string divs, tables;
  for (int i = 0; i < 1000; ++i) divs += numbered("<div>d", i, " ");
  for (int i = 0; i < 8; ++i) tables += numbered("<table><tr><td>t", i, "</td><td>");
  const std::string deepDivs = htmlToText(divs), deepTables = htmlToText(tables);
  // Whole words are compared, not substrings: a search for "d1" in the text would also succeed on
  // "d10" and hide a loss. The order of the words is not checked.
  std::set<std::string> words;
  std::istringstream in(deepDivs + deepTables);
  for (std::string w; in >> w;) words.insert(w);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(words.count(numbered("d", i)), 1u) << i;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(words.count(numbered("t", i)), 1u) << i;
}

// Cutting a page into pieces that parse separately must not change its text.
struct Page {
  std::string name, html;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Page.
// Without it a failure would print the raw bytes of the struct in place of a name.
void PrintTo(const Page& page, std::ostream* os) {
  *os << page.name;
}

class PiecewiseParse : public testing::TestWithParam<Page> {};

TEST_P(PiecewiseParse, GivesTheSameTextAsOnePiece) {
  RenderOptions whole, pieces;
  // No page reaches this size, so the whole page stays one piece, while a minimum of 1 lets even
  // the shortest block be cut off.
  whole.parse.minPiece = SIZE_MAX;
  pieces.parse.minPiece = 1;
  pieces.parse.threads = 64;  // every top-level block its own piece
  EXPECT_EQ(htmlToText(GetParam().html, pieces), htmlToText(GetParam().html, whole));
}

std::vector<Page> piecewisePages() {
  // Each snippet holds something that makes a cut between blocks risky: a <b> or link still open
  // when the next <p> starts, a "<p>" that is only script, comment or textarea content, a ">"
  // inside a quoted attribute, foreign elements, unclosed tables and lists, or the newline that
  // HTML drops right after <pre>. A cut that ignores such state would change the text.
  const char* snippets[] = {
      "<body><p>a<p>b<div>c</div><p>d",
      "<body><p><b>bold<p>still bold</b><p>x",
      "<body><p><a href=u>link<p>more</p><p>end",
      "<body><p>a<script><!--<script>x</script><p>in script</script></script><p>b",
      "<body><p>a<!-- <div> --><p>b<!--><p>c<!--x--!><p>d",
      "<body><table><tr><td>a<p>b</table><p>c<table><tr><td>d",
      "<body><p>a<svg><path/><p>out</svg><p>b<math><mi>x</mi></math><p>c",
      "<body><ul><li>a<li>b</ul><p>c<ol><li>d",
      "<body><pre>\nx</pre><pre>\n\ny</pre><p>z",
      "<body><p>a<plaintext><p>b",
      "<body><textarea><p>x</textarea><p>y<p title='a>b'>z",
      "<BODY><P>a<DIV>b</DIV><P>c",
      "<body><div><b>x</div><p>y</p><p>z",
      "<body><form><p>a</form><p>b<form><p>c",
  };
  std::vector<Page> pages;
  // The names count up from the number of pages so far: snippet0, snippet1 and so on.
  for (const char* html : snippets)
    pages.push_back({numbered("snippet", static_cast<int>(pages.size())), html});
  for (const auto& page : bench::realPages()) pages.push_back({page.name, page.html});
  // The directory must exist, since the iterator throws otherwise. Its order is unspecified, which
  // does no harm because each page is named after its file.
  for (const auto& entry : std::filesystem::directory_iterator(HTMSTRIP_PAGES)) {
    if (entry.path().extension() != ".html") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    pages.push_back({entry.path().stem().string(), pageToUtf8(bytes.str())});
  }
  return pages;
}

// GoogleTest accepts only unique names of letters, digits and underscores here, so a page file
// added to the directory needs a stem of that form which no other page uses.
INSTANTIATE_TEST_SUITE_P(Pages, PiecewiseParse, testing::ValuesIn(piecewisePages()),
                         [](const testing::TestParamInfo<Page>& info) { return info.param.name; });

}  // namespace
}  // namespace htmstrip
