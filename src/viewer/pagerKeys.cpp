#include "viewer/pagerKeys.h"

#include <algorithm>

KeyResult lineUp(Program& program) {
  ProgramState& s = program.state;
  if (s.pageOffset < 1) return stay();
  --s.pageOffset;
  return redraw();
}

// Down may scroll until the last line has left the top of the page.
KeyResult lineDown(Program& program) {
  ProgramState& s = program.state;
  if (s.pageOffset + 1 > s.itemLineCount) return stay();
  ++s.pageOffset;
  return redraw();
}

KeyResult pageUp(Program& program) {
  ProgramState& s = program.state;
  s.pageOffset = std::max<std::int64_t>(s.pageOffset - s.pageRows, 0);
  return redraw();
}

KeyResult pageDown(Program& program) {
  ProgramState& s = program.state;
  if (s.pageOffset + s.pageRows <= s.itemLineCount) {
    s.pageOffset += s.pageRows;
  } else {
    s.pageOffset = std::max<std::int64_t>(s.itemLineCount - s.pageRows, 0);
  }
  return redraw();
}

KeyResult toItemTop(Program& program) {
  program.state.pageOffset = 0;
  return redraw();
}

KeyResult toItemEnd(Program& program) {
  ProgramState& s = program.state;
  s.pageOffset = std::max<std::int64_t>(s.itemLineCount - s.pageRows, 0);
  s.viewerRow = 1;
  return redraw();
}

KeyResult cursorUp(Program& program) {
  Console& c = program.console;
  if (c.cursorRow() > 1) c.moveTo(c.cursorRow() - 1, 1);
  return stay();
}

KeyResult cursorDown(Program& program) {
  Console& c = program.console;
  if (c.cursorRow() < program.state.pageRows) c.moveTo(c.cursorRow() + 1, 1);
  return stay();
}

KeyResult cursorToTop(Program& program) {
  program.console.moveTo(1, 1);
  return stay();
}

KeyResult cursorToBottom(Program& program) {
  program.console.moveTo(program.state.pageRows, 1);
  return stay();
}
