#include "page/drawPage.h"

#include "core/namespaces.h"
#include "core/text.h"
#include "sources/displayLines.h"
#include "sources/lineReader.h"

namespace mavrino::page {

using namespace mavrino::core;
using namespace mavrino::platform;
using namespace mavrino::program;
using namespace mavrino::browser;
using namespace mavrino::sources;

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

}  // namespace

std::string itemLine(const Program& program, std::int64_t n) {
  const ProgramState& s = program.state;
  if (n < 1 || n > s.itemLineCount) return "";
  if (s.showFromFile) return lineFromFile(program, n);
  if (n >= static_cast<std::int64_t>(program.textBuffer.size())) return "";
  return trimRight(program.textBuffer[static_cast<std::size_t>(n)]);
}

void drawPage(const Program& program) {
  const ProgramState& s = program.state;
  Console& c = program.console;
  static const std::string blankRow(Screen::columns, ' ');
  for (int r = 1; r <= s.pageRows; ++r) {
    std::int64_t n = r + program.viewer.pageOffset;
    if (isMarked(s, n)) c.setInverted();
    c.moveTo(r, 1);
    c.write(blankRow);
    c.moveTo(r, 1);
    if (n <= s.itemLineCount) c.write(shownAs(itemLine(program, n), program.reader.itemCharset));
    c.setNormal();
  }
  c.moveTo(program.viewer.viewerRow, 1);
}

}  // namespace mavrino::page
