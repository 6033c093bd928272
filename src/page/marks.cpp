#include "page/marks.h"

#include "core/namespaces.h"

namespace mavrino::page {

namespace {

// The line under the cursor; the row is kept so the page comes back with it.
std::int64_t cursorLine(Program& program) {
  program.viewer.viewerRow = program.console.cursorRow();
  return program.viewer.viewerRow + program.viewer.pageOffset;
}

}  // namespace

void markTopAtCursor(Program& program) {
  ProgramState& s = program.state;
  const std::int64_t line = cursorLine(program);
  s.markTop = line;
  s.marksActive = true;
  // An end mark above the cursor line: the block runs from below it down to here.
  if (s.markEnd > 0 && s.markEnd < s.markTop) {
    s.markTop = s.markEnd + 1;
    s.markEnd = line;
  }
}

void markEndAtCursor(Program& program) {
  ProgramState& s = program.state;
  const std::int64_t line = cursorLine(program);
  s.markEnd = line - 1;
  s.marksActive = true;
  // A top mark below the new end: the block runs from the top mark up to here.
  if (s.markTop > 0 && s.markTop > s.markEnd) {
    s.markEnd = s.markTop;
    s.markTop = line;
  }
}

void unmark(Program& program) {
  ProgramState& s = program.state;
  cursorLine(program);
  s.markTop = 0;
  s.markEnd = 0;
  s.marksActive = false;
  program.console.setNormal();
}

MarkedRange markedRange(const ProgramState& s) {
  return MarkedRange{s.markTop, s.markEnd == 0 ? s.markTop : s.markEnd};
}

}  // namespace mavrino::page
