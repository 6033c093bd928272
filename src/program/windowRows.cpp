/*
 * Settles how many rows the screens use, at the start or on request and again when the window
 * changes size, and never goes below 25.
 */
#include "program/windowRows.h"

#include <algorithm>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::program {

namespace {

constexpr int fewestRows = 25;

void useRows(ProgramState& s, int rows) {
  s.screenRows = rows;
  // One row fewer than the screen, as the bottom row is kept for prompts and status.
  s.pageRows = rows - 1;
}

}  // namespace

void chooseScreenRows(Program& program, int asked) {
  ProgramState& s = program.state;
  const Console& c = program.console;
  program.config.screenLines = asked;
  s.wholeWindow = asked == 0;
  if (s.wholeWindow) {
    useRows(s, std::max(fewestRows, c.screen().rows()));
  } else if (asked == 50 && c.rowExists(50)) {
    useRows(s, 50);
  } else if (asked >= 43 && c.rowExists(43)) {
    // A request for 50 also lands here: a window of 45 rows gives 43.
    useRows(s, 43);
  } else {
    useRows(s, fewestRows);
  }
}

void followWindow(Program& program, int windowRows) {
  ProgramState& s = program.state;
  int rows = std::max(fewestRows, windowRows);
  // A fixed choice is not undercut: with 43 rows chosen, a window of 30 still gets a 43-row
  // screen.
  if (!s.wholeWindow) rows = std::max(rows, s.screenRows);
  program.console.screen().resize(rows);
  if (s.wholeWindow) useRows(s, rows);
}

}  // namespace mavrino::program
