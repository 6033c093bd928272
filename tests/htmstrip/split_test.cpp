#include "split.h"

#include <gtest/gtest.h>

#include <string>

namespace htmstrip {
namespace {

using Offsets = std::vector<std::size_t>;

// Each '|' in the page marks an offset where a cut is expected.
Offsets cutsIn(std::string& page) {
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

TEST(FindSplitPoints, CutsOnlyBetweenTopLevelBlocks) {
  const char* pages[] = {
      "<head><title>t</title></head><body>|<p>a|<div>b</div>|<ul><li>c</ul>|<hr>|<table><tr><td>d</table>",
      "<BODY>|<P>a|<DIV>b</DIV>",
      "<body>|<p>a|<p>b|<h1>c</h1>|<ul><li>a<li>b</ul>|<dl><dt>x<dd>y</dl>",
      "<p>a</p>|<p>b</p>",                               // the first <p> starts the body
      "<body>|<div x='>'>|<p>a</p>|<p>b</p>",            // inside a plain container
      "<body><!-- <p>x</p> -->|<p>a<!-->|<p>b",         // "<!-->" is a whole comment
      "<body><script>'<p>'</script><textarea><p></textarea><title><p></title>|<p>c",
      "<body><script><!--</script><p>a</p>",             // script escapes are not followed
      "<body>|<div><b>x</div><p>y</p>",                  // <b> stays open for the parser
      "<body>|<div>|<table></div><p>y</p>",              // </div> does not reach across a table
      "<body>|<p>a<plaintext><p>y</p>",
      "<body><svg><path/></svg>|<p>z<svg><path/><desc><p></desc></svg><p>z",  // "/>" closes in SVG
  };
  for (std::string page : pages) {
    const std::string shown = page;
    const Offsets expected = cutsIn(page);
    EXPECT_EQ(offsetsOf(findSplitPoints(page, 1)), expected) << shown;
  }
}

TEST(FindSplitPoints, KeepsTheRequestedGap) {
  std::string page = "<body><p>aaaa</p>|<p>bbbb</p><p>cccc</p>|<p>dddd</p>";
  const Offsets expected = cutsIn(page);
  EXPECT_EQ(offsetsOf(findSplitPoints(page, 12)), expected);
}

}  // namespace
}  // namespace htmstrip
