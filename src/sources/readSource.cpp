#include "sources/readSource.h"

#include <algorithm>

#include "core/text.h"
#include "sources/bufferSizing.h"
#include "sources/displayLines.h"
#include "sources/itemSplitters.h"
#include "sources/lineReader.h"
#include "sources/loadItem.h"
#include "viewer/statusLine.h"

namespace {

void showReadingLine(Program& program) {
  ProgramState& s = program.state;
  Console& c = program.console;
  showPrompt(program, "Reading: " + s.sourceName);
  c.moveToColumn(59);
  bool mail = s.modeNewsMail == 1 || s.modeFuzzyMail == 1;
  c.write(mail ? " [F6]:Index   ...wait" : " ... please wait...");
  c.setNormal();
  c.present();
}

void startPass(Program& program) {
  ProgramState& s = program.state;
  s.itemNo = 1;
  s.linesInItem = 0;
  s.totalLines = 0;
  s.maxItemLines = 1;
  program.itemOffsets.assign({0, 1});
  program.indexLines.assign(1, std::string());
  program.reader.longestLine = 0;
}

// A line wider than a screen row: the header tests see it without its
// outer blanks, and it counts once more for each row it needs, plus one.
std::string_view countWideLine(ProgramState& s, const SourceLine& line) {
  Charset cs = charsetOf(line.text);
  auto extra = static_cast<std::size_t>(line.length) - line.text.size();  // an overlong line's tail
  if (lineColumns(line.text, cs) + extra <= displayColumns) return line.text;
  std::string_view text = line.text;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (extra == 0 && !text.empty() && text.back() == ' ') text.remove_suffix(1);
  auto columns = static_cast<std::int64_t>(lineColumns(text, cs) + extra);
  s.linesInItem += (columns + 79) / 80 + 1;
  return text;
}

// Only a line of more than 10 bytes can be wider than 80 columns, and
// below 81 bytes only through a TAB.
bool mayBeWide(const SourceLine& line) {
  if (line.length <= 10) return false;
  return line.length > 80 || line.hasTab;
}

void finishPass(Program& program) {
  ProgramState& s = program.state;
  s.maxItemLines = std::max(s.maxItemLines, s.linesInItem);
  s.itemCount = std::max<std::int64_t>(s.modeFuzzyMail != 0 ? s.itemNo : s.itemNo - 1, 1);
  program.indexLines.resize(static_cast<std::size_t>(s.itemCount) + 1);
  widenIndexNumbers(program.indexLines, s.itemCount);
}

}  // namespace

bool runReadingPass(Program& program) {
  ProgramState& s = program.state;
  program.sourceFile = program.fs.openRead(s.sourceName);
  startPass(program);
  if (!program.sourceFile) return false;
  ReadingPass pass;
  LineReader reader(*program.sourceFile, 0, LineReader::defaultBlock, LineReader::defaultBlock);
  SourceLine line;
  const bool fuzzy = s.modeFuzzyMail != 0;
  const bool news = !fuzzy && s.modeNewsMail != 0;
  while (reader.next(line)) {
    ++s.linesInItem;
    ++s.totalLines;
    program.reader.longestLine = std::max(program.reader.longestLine, line.length);
    std::string_view text = mayBeWide(line) ? countWideLine(s, line) : line.text;
    if (fuzzy) {
      pass.lineStart = line.start + 1;
      splitPoorFormat(program, pass, text, line.next + 1);
    } else if (news) {
      splitNewsMail(program, pass, text, line.next + 1);
    }
  }
  finishPass(program);
  // A read that failed part-way leaves a cut index, not the source's.
  return !reader.failed();
}

bool readSource(Program& program) {
  ProgramState& s = program.state;
  showReadingLine(program);
  if (s.modeFuzzyMail == 1) s.showFullHeader = 1;
  if (!runReadingPass(program)) return false;
  s.itemNo = 1;
  sizeBuffers(program);
  loadItem(program);
  return true;
}

Phase readPhase(Program& program) {
  if (readSource(program)) return Phase::Load;
  Console& c = program.console;
  showPrompt(program, "Cannot read " + program.state.sourceName + " - [any key] ");
  c.beep();
  c.answerKey();
  c.setNormal();
  return Phase::SourcePrompt;
}
