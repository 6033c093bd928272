#include "page/drawPage.h"

#include "core/namespaces.h"
#include "core/text.h"
#include "reading/displayLines.h"
#include "reading/lineReader.h"

namespace mavrino::page {

namespace {

bool isMarked(const ProgramState& s, std::int64_t n) {
  return s.markTop != 0 && (n == s.markTop || (s.markTop < n && n <= s.markEnd));
}

// The console picks UTF-8 or code page 437 per text; a code page 437 item
// is turned into UTF-8 glyphs first so that every line of it looks alike.
std::string shownAs(std::string_view line, Charset charset) {
  if (charset == Charset::Utf8) return std::string(line);
  std::string out;
  for (char32_t ch : decodeForDisplay(line, Charset::Cp437)) appendUtf8(out, ch);
  return out;
}

std::string lineFromFile(const Program& program, std::int64_t n) {
  if (!program.sourceFile || n >= static_cast<std::int64_t>(program.lineOffsets.size())) return "";
  std::string line =
      readLineAt(*program.sourceFile, program.lineOffsets[static_cast<std::size_t>(n)] - 1);
  return firstDisplayLine(line, program.reader.itemCharset);
}

// The spans of line n that matches cover. A line of a wrapped paragraph
// is matched with the lines around it that a match through it can reach
// (a pattern is at most 200 bytes, under three rows).
std::vector<SearchPattern::Span> matchesOn(const Program& program, std::int64_t n,
                                           const std::string& shown) {
  const SearchPattern& pattern = program.viewer.search.pattern;
  const bool above = joinsLineAbove(program, n), below = joinsLineAbove(program, n + 1);
  if (!above && !below) return pattern.find(shown);
  constexpr std::int64_t reach = 3;
  std::int64_t first = n, last = n;
  while (first > n - reach && joinsLineAbove(program, first)) --first;
  while (last < n + reach && joinsLineAbove(program, last + 1)) ++last;
  std::vector<std::string> lines;
  for (std::int64_t k = first; k <= last; ++k)
    lines.push_back(k == n ? shown : shownLine(program, k));
  std::vector<std::string_view> rows(lines.begin(), lines.end());
  return pattern.findInRows(rows).covered[static_cast<std::size_t>(n - first)];
}

// The matches of the last search on a row drawn in the other pair, so
// they stand out on a marked bar too.
void showMatches(const Program& program, int row, std::int64_t n, const std::string& shown,
                 bool marked) {
  const SearchPattern& pattern = program.viewer.search.pattern;
  if (pattern.empty()) return;
  Console& c = program.console;
  for (const SearchPattern::Span& span : matchesOn(program, n, shown)) {
    c.moveTo(row, 1 + static_cast<int>(displayWidth(shown.substr(0, span.begin), Charset::Utf8)));
    marked ? c.setNormal() : c.setInverted();
    c.write(shown.substr(span.begin, span.end - span.begin));
  }
}

}  // namespace

std::string itemLine(const Program& program, std::int64_t n) {
  const ProgramState& s = program.state;
  if (n < 1 || n > s.itemLineCount) return "";
  if (s.showFromFile) return lineFromFile(program, n);
  if (n >= static_cast<std::int64_t>(program.textBuffer.size())) return "";
  return trimRight(program.textBuffer[static_cast<std::size_t>(n)]);
}

std::string shownLine(const Program& program, std::int64_t n) {
  return shownAs(itemLine(program, n), program.reader.itemCharset);
}

bool joinsLineAbove(const Program& program, std::int64_t n) {
  const ReaderState& r = program.reader;
  if (!r.mailDecoded || program.state.showFromFile || n < 2 || n > program.state.itemLineCount)
    return false;
  return n < static_cast<std::int64_t>(r.lineParts.size()) &&
         r.lineParts[static_cast<std::size_t>(n)].joined;
}

void drawPage(const Program& program) {
  const ProgramState& s = program.state;
  Console& c = program.console;
  static const std::string blankRow(Screen::columns, ' ');
  for (int r = 1; r <= s.pageRows; ++r) {
    std::int64_t n = r + program.viewer.pageOffset;
    const bool marked = isMarked(s, n);
    if (marked) c.setInverted();
    c.moveTo(r, 1);
    c.write(blankRow);
    c.moveTo(r, 1);
    if (n <= s.itemLineCount) {
      const std::string shown = shownLine(program, n);
      c.write(shown);
      showMatches(program, r, n, shown, marked);
    }
    c.setNormal();
  }
  c.moveTo(program.viewer.viewerRow, 1);
}

}  // namespace mavrino::page
