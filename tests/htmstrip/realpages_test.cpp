// The converted text of large generated pages shaped like real ones: it
// fits the line outside preformatted text, leaves code as written and runs
// table rows without blank lines between them.
#include "realPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "render.h"
#include "split.h"
#include "wrap.h"

namespace htmstrip {
namespace {

using bench::RealPage;

struct Converted {
  const RealPage* page;
  std::vector<std::string> lines;
};

const std::vector<Converted>& converted() {
  static const std::vector<RealPage> pages = bench::realPages();
  static const std::vector<Converted> out = [] {
    std::vector<Converted> v;
    for (const RealPage& p : pages) {
      Converted c{&p, {}};
      std::istringstream in(htmlToText(p.html));
      for (std::string line; std::getline(in, line);) c.lines.push_back(line);
      v.push_back(std::move(c));
    }
    return v;
  }();
  return out;
}

// The text without its blanks and line ends: words a narrow column cut
// still read as one.
std::string squeezed(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines)
    for (const char c : line)
      if (c != ' ') out += c;
  return out;
}

bool startsRow(const std::string& line, const std::string& first) {
  if (!line.starts_with(first)) return false;
  if (line.size() == first.size()) return true;
  const char next = line[first.size()];
  return next == ' ' || next == '[';
}

// A row's first cell after its column's label ("target: name"), as a table
// too wide to keep its words shows it.
bool startsLabelledRow(const std::string& line, const std::string& first) {
  const std::size_t colon = line.find(": ");
  return colon != std::string::npos && colon > 0 &&
         line.substr(0, colon).find(' ') == std::string::npos &&
         startsRow(line.substr(colon + 2), first);
}

class RealPageText : public testing::TestWithParam<std::size_t> {
 protected:
  const Converted& page() const { return converted()[GetParam()]; }
};

TEST_P(RealPageText, FitsTheLineOutsidePreformattedText) {
  const std::set<std::string> code(page().page->codeLines.begin(), page().page->codeLines.end());
  for (const auto& line : page().lines)
    EXPECT_TRUE(displayWidth(line) <= kLineWidth || code.count(line) == 1) << line;
}

// Preformatted lines come out whole, and no marker lands inside code.
TEST_P(RealPageText, LeavesCodeAsWritten) {
  const std::set<std::string> lines(page().lines.begin(), page().lines.end());
  for (const auto& line : page().page->codeLines) EXPECT_EQ(lines.count(line), 1u) << line;
  const std::string text = squeezed(page().lines);
  for (const auto& span : page().page->codeSpans)
    EXPECT_NE(text.find(squeezed({span})), std::string::npos) << span;
}

// A table's rows come in order: aligned, as a run of lines with no blank
// line inside; or, where its columns cannot keep their words, as labelled
// blocks a blank line apart.
TEST_P(RealPageText, KeepsTableRowsInOrder) {
  const auto& lines = page().lines;
  for (const auto& rows : page().page->tableRows) {
    std::size_t at = 0;
    bool blocks = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      std::size_t next = at + (r > 0 ? 1 : 0);
      while (next < lines.size() && !startsRow(lines[next], rows[r]) &&
             !startsLabelledRow(lines[next], rows[r]))
        ++next;
      ASSERT_LT(next, lines.size()) << "row not found: " << rows[r];
      if (r == 0) blocks = startsLabelledRow(lines[next], rows[r]);
      EXPECT_EQ(startsLabelledRow(lines[next], rows[r]), blocks) << rows[r];
      if (r > 0 && blocks) {
        EXPECT_TRUE(lines[next - 1].empty()) << "no blank line before " << rows[r];
      }
      for (std::size_t k = at; r > 0 && !blocks && k < next; ++k)
        EXPECT_FALSE(lines[k].empty()) << "blank line before " << rows[r];
      at = next;
    }
  }
}

TEST_P(RealPageText, ListsItsLinks) {
  EXPECT_NE(std::find(page().lines.begin(), page().lines.end(), "References"), page().lines.end());
}

// Such pages keep their blocks inside nested containers and collapsible
// sections; they must still offer cuts there to parse in pieces.
TEST_P(RealPageText, CanBeCutInsideItsContainers) {
  const std::vector<SplitPoint> points = findSplitPoints(page().page->html, 16 * 1024);
  EXPECT_GE(points.size(), page().page->html.size() / (64 * 1024)) << page().page->name;
  if (page().page->name == "api") {
    EXPECT_TRUE(std::any_of(points.begin(), points.end(), [](const SplitPoint& p) {
      return p.reopen.find("<details") != std::string::npos;
    }));
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, RealPageText, testing::Range<std::size_t>(0, 3),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           return converted()[info.param].page->name;
                         });

}  // namespace
}  // namespace htmstrip
