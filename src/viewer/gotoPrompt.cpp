/*
 * Runs a one-line number editor on the bottom row: the cursor position left by the prompt fixes
 * where the entry stands, and each key then changes a string of digits that is redrawn there until
 * Enter or Escape ends the loop.
 */
#include "viewer/gotoPrompt.h"

#include <limits>
#include <string>

#include "core/keys.h"
#include "core/namespaces.h"
#include "program/bottomRow.h"

namespace mavrino::viewer {

namespace {

// The status line's head, then the question.
void writePrompt(Program& program) {
  Console& c = program.console;
  c.setInverted();
  clearBottomRow(program);
  writeStatusHead(program);
  const bool series = program.state.seriesFileNo != 0;
  c.write(series ? " GOTO File-No. (0,1=Start):  " : " GOTO Msg.No. (0,1=Start):  ");
}

// Any number of digits: a value too large for a counter stays the largest.
std::int64_t numberOf(const std::string& digits) {
  constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
  std::int64_t n = 0;
  // The limit is tested before multiplying, so the sum cannot overflow, and once at the largest
  // value it stays there; "42" goes 0, 4, 42.
  for (char d : digits) n = n > (most - 9) / 10 ? most : n * 10 + (d - '0');
  return n;
}

// The entry at its column; a long one shows its last digits.
void showEntry(Console& c, int row, int column, const std::string& entry, bool blankAfter) {
  std::size_t room = static_cast<std::size_t>(Screen::columns - column);
  std::string shown = entry.size() > room ? entry.substr(entry.size() - room) : entry;
  c.moveTo(row, column);
  c.write(blankAfter ? shown + " " : shown);
}

}  // namespace

std::optional<std::int64_t> askGoToNumber(Program& program, char firstDigit) {
  Console& c = program.console;
  writePrompt(program);
  // Taken before the entry is drawn, since drawing moves the cursor.
  int row = c.cursorRow();
  int column = c.cursorColumn();
  std::string entry(1, firstDigit);
  std::optional<std::int64_t> number;
  for (;;) {
    showEntry(c, row, column, entry, false);
    Key k = c.readKey();
    if (k == key::Backspace && !entry.empty()) {
      entry.pop_back();
      // The trailing blank wipes the removed digit: "123" is redrawn as "12 ".
      showEntry(c, row, column, entry, true);
    } else if (k == key::Escape || (k == key::Enter && entry.empty())) {
      break;
    } else if (k == key::Enter) {
      // The entry holds a digit here; "0" and "00" both give 1.
      number = std::max<std::int64_t>(numberOf(entry), 1);
      break;
    } else if (k.isDigit()) {
      entry += k.first();
    }
  }
  drawStatusLine(program);
  return number;
}

}  // namespace mavrino::viewer
