#include "bound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "render.h"

namespace htmstrip {
namespace {

std::string repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(BoundMarkup, LeavesOrdinaryNestingAlone) {
  MarkupBounds small;
  small.depth = 4;
  small.formatting = 2;
  // Elements the parser closes by itself do not count as nested.
  const std::string pages[] = {
      repeated("<p>a", 20),
      "<ul>" + repeated("<li>a", 20) + "</ul>",
      "<dl>" + repeated("<dt>a<dd>b", 20) + "</dl>",
      "<table>" + repeated("<tr><td>a<td>b", 20) + "</table>",
      repeated("<div><p>a</div>", 20),
      repeated("<h2>a<h3>b", 20),
      repeated("<p><a href=x>a<p>", 20),
      repeated("<b>a</b><i class=x>b</i>", 20),
      "<script>" + repeated("<div>", 20) + "</script>",
  };
  for (const std::string& page : pages) EXPECT_EQ(boundMarkup(page, small), page) << page;
}

TEST(BoundMarkup, DropsTagsPastTheBounds) {
  MarkupBounds small;
  small.depth = 2;
  small.formatting = 2;
  small.attributes = 2;
  const struct {
    std::string page, bounded;
  } cases[] = {
      {"<div><div><div>x</div>y</div>z</div>", "<div><div> x y</div>z</div>"},
      {"<b><b><b>x</b>y</b>z</b>", "<b><b>xy</b>z</b>"},
      {"<ul><li><ul><li>x", "<ul><li> <li>x"},  // the inner item closes the outer one
      {"<a name=1>a<a name=2>b<a name=3>c<i>d</i>", "<a name=1>a<a name=2>b<a name=3>c<i>d</i>"},
      {"<p a=1 b='>' c=3 d>x", "<p a=1 b='>'>x"},
      {"<img a b=\"2\" c/>", "<img a b=\"2\"/>"},
      {"<p a=1 b=2>x", "<p a=1 b=2>x"},
  };
  for (const auto& c : cases) EXPECT_EQ(boundMarkup(c.page, small), c.bounded) << c.page;
  MarkupBounds svg;
  svg.foreignDepth = 2;
  EXPECT_EQ(boundMarkup("<div><svg><g><g><g>x</g></g></g></svg><p>y", svg),
            "<div><svg><g>  x  </g></svg><p>y");
  // Formatting the parser would reopen at every word, however deep.
  MarkupBounds formatting;
  formatting.formatting = 2;
  EXPECT_EQ(boundMarkup("<p><i class=1>a<p><i class=2>b<p><i class=3>c<p><a href=u>d", formatting),
            "<p><i class=1>a<p><i class=2>b<p>c<p><a href=u>d");
}

// End tags the parser does not take at their word: the elements stay open,
// or are opened again, and count towards the depth.
TEST(BoundMarkup, CountsWhatEndTagsLeaveOpen) {
  const auto startTags = [](const std::string& html) {
    std::size_t n = 0;
    for (std::size_t k = 0; k + 1 < html.size(); ++k)
      n += html[k] == '<' && std::isalpha(html[k + 1]);
    return n;
  };
  MarkupBounds small;
  small.depth = 16;
  for (const char* unit :
       {"<b><div></b>x", "<span><div></span>x", "<div><b></div>x", "<a href=u><div></a>x",
        "<dl><dd>x", "<blockquote><li>x", "<span><div><tr>x"}) {
    const std::string page = repeated(unit, 100), bounded = boundMarkup(page, small);
    EXPECT_LT(startTags(bounded), startTags(page) * 3 / 4) << unit;
    EXPECT_EQ(std::count(bounded.begin(), bounded.end(), 'x'), 100) << unit;
  }
}

// Each of these crashed the parser or took minutes; now every word stays.
TEST(BoundMarkup, HostilePagesKeepTheirText) {
  const struct {
    const char* what;
    std::string page;
    std::size_t words;
  } cases[] = {
      {"nested tables", repeated("<table><tr><td>x", 100000), 100000},
      {"unclosed bold", repeated("<b>x", 200000), 200000},
      {"nested lists", repeated("<ul><li>x", 100000), 100000},
      {"nested divs", repeated("<div>x", 100000), 100000},
      {"reopened formatting", repeated("<p><i class=a>x</p><p><i class=b>x</p>", 20000), 40000},
  };
  for (const auto& c : cases) {
    const std::string text = htmlToText(c.page);
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), 'x')), c.words)
        << c.what;
  }
  std::string attributes = "<p";
  for (int i = 0; i < 100000; ++i) attributes += " a" + std::to_string(i) + "=v";
  EXPECT_EQ(htmlToText(attributes + ">x</p>"), "x\n");
  // gumbo 0.10 aborts on a MathML or SVG "select" met again as HTML in a table.
  EXPECT_EQ(htmlToText("<table><math><select><mi><select><tr>x"), "x\n");
  EXPECT_EQ(htmlToText("<table><svg><select><desc><select><td>x"), "x\n");
}

}  // namespace
}  // namespace htmstrip
