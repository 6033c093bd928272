/*
 * Checks where a page may be cut so that its pieces can be parsed apart. Hand-written pages pin
 * down the exact offsets, the tags to reopen in front of a piece and the effect of the requested
 * gap; random pages then check that cutting leaves the rendered text as it was. The fixed pages
 * notice a cut that is lost or misplaced, the random ones a harmful cut in a combination of tags
 * that the fixed pages do not list.
 */
#include "split.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "render.h"

namespace htmstrip {
namespace {

using Offsets = std::vector<std::size_t>;

// Each '|' in the page marks an offset where a cut is expected.
Offsets cutsIn(std::string& page) {
  // Marks are erased as they are found, so each offset refers to the page without marks, and the
  // caller's string is changed. For ab|cd|ef the first mark is at 2; once it is gone the second is
  // found at 4, not 5. A page cannot contain the bar as text.
  Offsets marks;
  for (std::size_t at; (at = page.find('|')) != std::string::npos;) {
    marks.push_back(at);
    page.erase(at, 1);
  }
  return marks;
}

Offsets offsetsOf(const std::vector<SplitPoint>& points) {
  Offsets offsets;
  for (const SplitPoint& p : points) offsets.push_back(p.offset);
  return offsets;
}

TEST(FindSplitPoints, CutsOnlyWhereNothingButPlainContainersIsOpen) {
  // A missing mark is as much a check as a mark. Where the marks stop although more blocks follow,
  // the page has reached something after which no cut may be offered, such as a bold element that
  // the parser keeps open. The two pages that differ only in the doctype show the same table
  // allowing a cut after it in standards mode and none in quirks mode. In none of these pages does
  // a cut stand directly before a table.
  const char* pages[] = {
      "<head><title>t</title></head><body>|<p>a|<div>b</div>|<ul><li>c</ul>|<hr><table><tr><td>d</"
      "table>|<p>e",
      "<BODY>|<P>a|<DIV>b</DIV>",
      "<body>|<p>a|<p>b|<h1>c</h1>|<ul><li>a<li>b</ul>|<dl><dt>x<dd>y</dl>",
      "<p>a</p>|<p>b</p>",                       // the first <p> starts the body
      "<body>|<div x='>'>|<p>a</p>|<p>b</p>",    // inside a plain container
      "<body><!-- <p>x</p> -->|<p>a<!-->|<p>b",  // "<!-->" is a whole comment
      "<body><script>'<p>'</script><textarea><p></textarea><title><p></title>|<p>c",
      "<body><script><!--</script><p>a</p>",  // script escapes are not followed
      "<body>|<div><b>x</div><p>y</p>",       // <b> stays open for the parser
      "<body>|<div><table></div><p>y</p>",    // </div> does not reach across a table
      "<body>|<p>a<plaintext><p>y</p>",
      "<body><svg><path/></svg>|<p>z<svg><path/><desc><p></desc></svg><p>z",  // "/>" closes in SVG
      "<svg><title>icon</title></svg>|<p>a|<p>b",    // text in an SVG title
      "<blockquote>a<body><p>b<p>c",                 // the quote opened the body
      "x<body>|<p>a",                                // so do words
      "<body>|<p><li>a</p><p>b<p>c",                 // <li> ended the <p>, not </p>
      "<body>|<p><a href=u>a<p>b</a><p>c",           // the parser reopens the link: not followed
      "<body>|<p><b>a<p>b</b><p>c",                  // the parser reopens <b>
      "<body>|<div><form><p>a</div><p>b<form><p>c",  // the form stays the page's form
      "<body>|<p>a<table></table><p>b",              // quirks: the table is in the <p>
      "<!DOCTYPE html><body>|<p>a<table></table>|<p>b",
      "<body>|<p>a</p><table><b>b</b></table>|<p>c",  // the <b> goes before the table
      "<body>|<ul><li>a<div>b</div><li>c</ul>|<dl><dt>a<div>b</div><dd>c</dl>|<p>d",
      "<body><table><tr><td>a<table><tr><td>b</table>c</table>|<p>d",
      "<body><table><tr><td>a</tbody><p>b</table><p>c",   // an end for a part never begun
      "<body>|<div><select><option>a<p>b</select>|<p>c",  // a select ignores most tags
      "<body>|<p><span>a|<div>b</div>|<p>c",  // plain inline elements close with the <p>
      "<body>|<main>|<div>|<p>a|<section>|<h2>b</h2>|<pre>c</pre></section></div></main>|<p>d",
  };
  // Each page is copied into a string because cutsIn changes it; shown keeps the marks for the
  // failure message.
  for (std::string page : pages) {
    const std::string shown = page;
    const Offsets expected = cutsIn(page);
    EXPECT_EQ(offsetsOf(findSplitPoints(page, 1)), expected) << shown;
  }
}

TEST(FindSplitPoints, ReopensTheContainersOpenAtACut) {
  // The body tag has 6 characters and the div tag 13, so the first two cuts fall at 6 and 19, the
  // second with the div to reopen. Tags come back as written, attributes included, and the quoted
  // > must not end the main tag early. Paragraphs are not reopened: the one holding y ends where
  // the section begins.
  const std::string page =
      "<body><div class=a><main id='m>'>x<p>y<section><p>z</section></main><p>w</div>";
  std::vector<std::string> reopened;
  for (const SplitPoint& p : findSplitPoints(page, 1)) reopened.push_back(p.reopen);
  const std::vector<std::string> expected = {
      "",                                      // <div>
      "<div class=a>",                         // <main>
      "<div class=a><main id='m>'>",           // <p>y
      "<div class=a><main id='m>'>",           // <section>
      "<div class=a><main id='m>'><section>",  // <p>z
      "<div class=a>",                         // <p>w
  };
  EXPECT_EQ(reopened, expected);
}

TEST(FindSplitPoints, KeepsTheRequestedGap) {
  // The blocks start at 6, 17, 28 and 39. With a gap of 12, 6 is too near the start, 17 is taken,
  // 28 is only 11 further on, and 39 is 22 past the last cut and taken.
  std::string page = "<body><p>aaaa</p>|<p>bbbb</p><p>cccc</p>|<p>dddd</p>";
  const Offsets expected = cutsIn(page);
  EXPECT_EQ(offsetsOf(findSplitPoints(page, 12)), expected);
}

// Pages strung together from pieces of markup that the parser treats in
// special ways, seeded so that every run checks the same pages: cut at
// every point offered, each must give the text of the whole page.
TEST(FindSplitPoints, CutPagesGiveTheTextOfTheWholePage) {
  // Start and end tags are separate entries, so random draws give unclosed, stray and wrongly
  // nested elements. Entries that differ only in an attribute, such as the two italic tags, give
  // the parser elements that share a name but are not equal.
  const char* markup[] = {"<p>",
                          "</p>",
                          "<div>",
                          "</div>",
                          "<b>",
                          "</b>",
                          "<a href=u>",
                          "<a href=v>",
                          "</a>",
                          "<li>",
                          "</li>",
                          "<ul>",
                          "</ul>",
                          "<ol>",
                          "</ol>",
                          "<table>",
                          "<tr>",
                          "<td>",
                          "</td>",
                          "</tr>",
                          "</table>",
                          "<th>",
                          "<blockquote>",
                          "</blockquote>",
                          "<body>",
                          "</body>",
                          "<form>",
                          "</form>",
                          "<svg>",
                          "</svg>",
                          "<path/>",
                          "<desc>",
                          "</desc>",
                          "<title>t</title>",
                          "<h2>",
                          "</h2>",
                          "<h3>",
                          "<pre>",
                          "</pre>",
                          "<section>",
                          "</section>",
                          "<select>",
                          "<option>",
                          "</select>",
                          "<dl>",
                          "<dt>",
                          "<dd>",
                          "</dl>",
                          "<br>",
                          "</br>",
                          "<hr>",
                          "<span>",
                          "</span>",
                          "<i class=x>",
                          "<i class=y>",
                          "</i>",
                          "<!-- c -->",
                          "<script>x</script>",
                          "<textarea>t</textarea>",
                          "<caption>",
                          "</caption>",
                          "<tbody>",
                          "</tbody>",
                          "<button>",
                          "</button>",
                          "<object>",
                          "</object>",
                          "<nobr>",
                          "</nobr>",
                          "<code>",
                          "</code>",
                          "<main>",
                          "</main>",
                          "<head>",
                          "</head>",
                          "<html>",
                          "text ",
                          "word\n",
                          "<!DOCTYPE html>",
                          "<math>",
                          "<mi>",
                          "</mi>",
                          "</math>",
                          "<img alt=i>",
                          "<noscript>",
                          "</noscript>",
                          "<center>",
                          "<font color=red>",
                          "</font>",
                          "<article>",
                          "</article>",
                          "<nav>",
                          "</nav>",
                          "<address>",
                          "<figure>",
                          "<xmp>x</xmp>",
                          "<iframe>f</iframe>",
                          "<style>s</style>",
                          "<marquee>",
                          "</marquee>",
                          "<colgroup>",
                          "<col>",
                          "<thead>",
                          "<input>",
                          "<fieldset>",
                          "</fieldset>",
                          "<details>",
                          "<summary>",
                          "<header>",
                          "</header>",
                          "<footer>",
                          "<aside>",
                          "</aside>",
                          "<applet>",
                          "</applet>",
                          "<optgroup>",
                          "</option>",
                          "<p class=z>",
                          "<div id=q>",
                          "<meta charset=x>",
                          "</html>",
                          "<small>",
                          "<tt>"};
  // The standard fixes the numbers this generator yields for a seed. They are reduced with %
  // because library distributions may give different values on different platforms.
  std::mt19937 random(20261223);
  RenderOptions whole, pieces;
  // A minimum that no page reaches gives the uncut text to compare with; a minimum of 1 with 64
  // threads allows very small pieces.
  whole.parse.minPiece = SIZE_MAX;
  pieces.parse.minPiece = 1;
  pieces.parse.threads = 64;
  // Counts pages that offer at least one cut, not the cuts themselves.
  int cut = 0;
  for (int i = 0; i < 2000; ++i) {
    std::string page;
    // The number of pieces is drawn once, before the loop, and lies between 3 and 42, as the
    // remainder runs from 0 to 39.
    for (unsigned k = 3 + random() % 40; k > 0; --k) page += markup[random() % std::size(markup)];
    cut += findSplitPoints(page, 1).empty() ? 0 : 1;
    ASSERT_EQ(htmlToText(page, pieces), htmlToText(page, whole)) << page;
  }
  // Without cuts the two renderings would agree trivially, so more than a tenth of the 2000 pages
  // must offer one.
  EXPECT_GT(cut, 200);  // the pages do get cut
}

}  // namespace
}  // namespace htmstrip
