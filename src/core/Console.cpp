/*
 * Writes text into a grid of screen cells and reads keys for the rest of the program. Output goes
 * through putGlyph or clearScreen and changes only the grid; present passes it to the terminal,
 * which the reading calls that can wait do first. Keys that were put back come before new ones,
 * and events are kept out of plain key reads. The terminal may be null, and then only the grid
 * changes.
 */
#include "core/Console.h"

#include "core/LineEdit.h"
#include "core/keys.h"
#include "core/text.h"

namespace mavrino::core {

Console::Console(Screen& screen, KeySource& keys, Terminal* terminal)
    : screen_(screen), keys_(keys), terminal_(terminal) {}

void Console::clearScreen() {
  for (int r = 1; r <= screen_.rows(); ++r) {
    for (int c = 1; c <= Screen::columns; ++c) screen_.cell(r, c) = Cell{U' ', screen_.inverted};
    noteWrite(r);
  }
  moveTo(1, 1);
}

// Two equal readings mean the row was not written in between. Each glyph adds one, even if it
// changes nothing; a row not yet written gives 0.
std::uint64_t Console::rowWrites(int row) const {
  const auto at = static_cast<std::size_t>(row - 1);
  return row >= 1 && at < rowWrites_.size() ? rowWrites_[at] : 0;
}

void Console::noteWrite(int row) {
  const auto at = static_cast<std::size_t>(row - 1);
  if (at >= rowWrites_.size()) rowWrites_.resize(at + 1);
  ++rowWrites_[at];
}

void Console::moveTo(int row, int column) {
  if (row < 1) row = 1;
  if (row > screen_.rows()) row = screen_.rows();
  screen_.cursorRow = row;
  moveToColumn(column);
}

void Console::moveToColumn(int column) {
  if (column < 1) column = 1;
  // One column past the edge is allowed: it marks a full row, where putGlyph drops what follows.
  if (column > Screen::columns + 1) column = Screen::columns + 1;
  screen_.cursorColumn = column;
}

void Console::putGlyph(char32_t ch, int width) {
  int r = screen_.cursorRow;
  int c = screen_.cursorColumn;
  if (width == 0) return;
  // Nothing wraps: with 80 columns, a wide glyph at column 80 is dropped, and the cursor parked at
  // 81 makes the rest of the text drop too.
  if (c + width - 1 > Screen::columns) {
    screen_.cursorColumn = Screen::columns + 1;
    return;
  }
  noteWrite(r);
  // Overwriting half of a wide character blanks the other half.
  if (screen_.cell(r, c).ch == 0 && c > 1) screen_.cell(r, c - 1).ch = U' ';
  // A cell with ch 0 is the right half of a wide character. A narrow glyph put on the left half of
  // one at columns 10 and 11 turns 11 into a blank.
  int after = c + width;
  if (after <= Screen::columns && screen_.cell(r, after).ch == 0) screen_.cell(r, after).ch = U' ';
  screen_.cell(r, c) = Cell{ch, screen_.inverted};
  if (width == 2) screen_.cell(r, c + 1) = Cell{0, screen_.inverted};
  screen_.cursorColumn = c + width;
}

void Console::write(std::string_view text) {
  for (char32_t ch : decodeForDisplay(text)) putGlyph(ch, glyphWidth(ch));
}

void Console::writeLine(std::string_view text) {
  write(text);
  // On the last row moveTo clamps, so nothing scrolls and the next text overwrites this row.
  moveTo(screen_.cursorRow + 1, 1);
}

void Console::writeNumber(std::int64_t n) {
  std::string s = n < 0 ? "-" : " ";
  s += std::to_string(n < 0 ? -n : n);
  s += ' ';
  write(s);
}

void Console::clearRow(int row) {
  moveTo(row, 1);
  write(std::string(Screen::columns, ' '));
  moveTo(row, 2);
}

std::string Console::takePutBack() {
  std::string k = std::move(putBack_.front());
  putBack_.pop_front();
  return k;
}

bool Console::setAsideEvent(const Key& k) {
  if (!k.isEvent()) return false;
  // Only the latest resize is kept, for readKeyOrEvent; other events are dropped.
  if (k.isResize()) pendingResize_ = k;
  return true;
}

Key Console::pollKey() {
  if (!putBack_.empty()) return Key(takePutBack());
  for (;;) {
    Key k(keys_.pollKey());
    if (!setAsideEvent(k)) return k;
  }
}

Key Console::readKey() {
  for (;;) {
    Key k = readAnyKey();
    if (!setAsideEvent(k)) return k;
  }
}

Key Console::readKeyOrEvent() {
  if (!pendingResize_.empty()) {
    Key k = std::move(pendingResize_);
    // A moved-from key need not be empty, and a leftover would be handed out as a second resize.
    pendingResize_ = Key();
    return k;
  }
  return readAnyKey();
}

Key Console::readAnyKey() {
  present();
  if (!putBack_.empty()) return Key(takePutBack());
  while (idleTick_) {
    std::string k = keys_.readKeyFor(tickMs);
    // While an end signal is pending no key is returned; the tick runs instead and can act on it.
    if (!k.empty() && endSignal() == 0) return Key(std::move(k));
    // The tick may end itself, so it runs from a copy.
    std::function<void()> tick = idleTick_;
    tick();
    present();
  }
  // Reached with no tick set, or once a tick has removed itself.
  return Key(keys_.readKey());
}

void Console::setIdleTick(std::function<void()> tick) {
  idleTick_ = std::move(tick);
  if (terminal_ != nullptr) terminal_->deferEndSignals(static_cast<bool>(idleTick_));
}

Key Console::readKeyFor(int ms) {
  present();
  if (!putBack_.empty()) return Key(takePutBack());
  Key k(keys_.readKeyFor(ms));
  // An event ends the wait early and looks like a timeout to the caller.
  return setAsideEvent(k) ? Key() : k;
}

Key Console::answerKey() {
  return readKey();
}

std::string Console::lineInput(std::string_view prompt, std::size_t maxLength) {
  // Without escapeEnds, editLine returns only by way of Enter, so there is a text to take.
  return *editLine(prompt, maxLength, false);
}

std::optional<std::string> Console::lineInputOrEscape(std::string_view prompt,
                                                      std::size_t maxLength) {
  return editLine(prompt, maxLength, true);
}

std::optional<std::string> Console::editLine(std::string_view prompt, std::size_t maxLength,
                                             bool escapeEnds) {
  write(prompt);
  int row = screen_.cursorRow;
  int startColumn = screen_.cursorColumn;
  LineEditOptions typing;
  typing.appendOnly = true;
  typing.maxBytes = maxLength;
  LineEdit edit("", typing);
  for (;;) {
    const Key k = readKey();
    if (escapeEnds && k == key::Escape) return std::nullopt;
    LineEdit::Outcome outcome = edit.handle(k);
    if (outcome == LineEdit::Outcome::Enter) break;
    if (outcome == LineEdit::Outcome::Unchanged) continue;
    const std::string typed = edit.text();
    // Show what is typed so far, the tail when it no longer fits the row.
    moveTo(row, startColumn);
    // With 80 columns and typing from column 14, room is 67: at most 66 columns of text show, in
    // 14 to 79, and the cursor can stand on 80.
    int room = Screen::columns + 1 - startColumn;
    // One column stays free for the cursor.
    write(room > 0 ? lastColumns(typed, static_cast<std::size_t>(room - 1)) : typed);
    // Kept because the blanks that wipe leftovers of a longer text move the cursor; those past the
    // edge are dropped.
    int end = screen_.cursorColumn;
    if (room > 0) write(std::string(static_cast<std::size_t>(room), ' '));
    moveTo(row, end);
  }
  return edit.text();
}

void Console::beep(int frequency) {
  beeps_.push_back(frequency);
  if (terminal_ != nullptr) terminal_->bell();
}

void Console::present() {
  if (terminal_ != nullptr) terminal_->present(screen_, fg_, bg_);
}

void Console::suspendTerminal(bool leaveScreen) {
  if (terminal_ == nullptr) return;
  // The command starts on the screen as it was last drawn, a cleared one for the editor.
  terminal_->present(screen_, fg_, bg_);
  terminal_->suspend(leaveScreen);
}

void Console::resumeTerminal() {
  if (terminal_ != nullptr) {
    terminal_->resume();
    terminal_->present(screen_, fg_, bg_);
  }
}

}  // namespace mavrino::core
