/*
 * Scrolling changes pageOffset, the number of item lines above the page, and asks for a redraw.
 * The cursor calls move only the console's cursor and give stay(), since the page text remains the
 * same.
 */
#include "viewer/pagerKeys.h"

#include <algorithm>

#include "core/namespaces.h"

namespace mavrino::viewer {

KeyResult lineUp(Program& program) {
  std::int64_t& offset = program.viewer.pageOffset;
  if (offset < 1) return stay();
  --offset;
  return redraw();
}

// Down may scroll until the last line has left the top of the page.
KeyResult lineDown(Program& program) {
  std::int64_t& offset = program.viewer.pageOffset;
  if (offset + 1 > program.state.itemLineCount) return stay();
  ++offset;
  return redraw();
}

KeyResult pageUp(Program& program) {
  std::int64_t& offset = program.viewer.pageOffset;
  // Near the top the offset stops at 0: from 5 with 20 rows it would otherwise become -15.
  offset = std::max<std::int64_t>(offset - program.state.pageRows, 0);
  return redraw();
}

KeyResult pageDown(Program& program) {
  const ProgramState& s = program.state;
  std::int64_t& offset = program.viewer.pageOffset;
  if (offset + s.pageRows <= s.itemLineCount) {
    offset += s.pageRows;
  } else {
    // Falls back to the last full page: 50 lines and 20 rows give offset 30, and an item shorter
    // than the page gives 0.
    offset = std::max<std::int64_t>(s.itemLineCount - s.pageRows, 0);
  }
  return redraw();
}

KeyResult toItemTop(Program& program) {
  program.viewer.pageOffset = 0;
  return redraw();
}

KeyResult toItemEnd(Program& program) {
  const ProgramState& s = program.state;
  program.viewer.pageOffset = std::max<std::int64_t>(s.itemLineCount - s.pageRows, 0);
  // The cursor row is set along with the offset here, unlike in toItemTop.
  program.viewer.viewerRow = 1;
  return redraw();
}

KeyResult cursorUp(Program& program) {
  Console& c = program.console;
  if (c.cursorRow() > 1) c.moveTo(c.cursorRow() - 1, 1);
  return stay();
}

KeyResult cursorDown(Program& program) {
  Console& c = program.console;
  // The cursor stops at the last page row, and the page does not scroll with it.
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

}  // namespace mavrino::viewer
