// The text console every screen talks through: writes go to the in-memory
// Screen, keys come from a KeySource, and a Terminal (when there is one)
// mirrors the screen before every wait.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Screen.h"
#include "core/Terminal.h"
#include "core/keys.h"

namespace mavrino::core {

class Console {
 public:
  Console(Screen& screen, KeySource& keys, Terminal* terminal = nullptr);

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  void clearScreen();
  void moveTo(int row, int column);
  void moveToColumn(int column);
  int cursorRow() const { return screen_.cursorRow; }
  int cursorColumn() const { return screen_.cursorColumn; }
  void setNormal() { screen_.inverted = false; }
  void setInverted() { screen_.inverted = true; }
  bool isInverted() const { return screen_.inverted; }

  // Writes at the cursor; text past column 80 is dropped.
  void write(std::string_view text);
  void writeLine(std::string_view text);
  // Sign position, digits, one blank: " 12 ", "-3 ".
  void writeNumber(std::int64_t n);
  // 80 blanks on the row in the current pair, cursor left at column 2.
  void clearRow(int row);
  // How many times the row has been written to: a screen that remembers
  // what it drew on a row knows it still stands there while this is the
  // same, without reading the row back.
  std::uint64_t rowWrites(int row) const;

  // The next key, made a Key from what the key source gives. While an idle
  // tick is set the wait wakes every `tickMs` milliseconds to run it.
  // Mouse events are dropped here; a new window size is kept for the
  // next readKeyOrEvent.
  Key readKey();
  // The same, for screens that take the mouse and lay themselves out again
  // after a resize: events come too, a resize kept first.
  Key readKeyOrEvent();
  // The next key if one is waiting, else an empty Key.
  Key pollKey();
  // Waits at most `ms` milliseconds; an empty Key when no key came.
  Key readKeyFor(int ms);
  // Gives polled keys back: the next reads return them first, in order.
  void putBack(const Key& key) { putBack_.push_back(key.bytes()); }
  void dropPutBack() { putBack_.clear(); }
  // Work done while the program waits for a key (work that goes on in the
  // background); none when empty.
  static constexpr int tickMs = 250;
  // While it is set, a signal to end the program is noted (endSignal) and
  // the tick runs at once, to end the program its own way.
  void setIdleTick(std::function<void()> tick);
  bool hasIdleTick() const { return static_cast<bool>(idleTick_); }
  int endSignal() const { return terminal_ != nullptr ? terminal_->endSignal() : 0; }
  // A one-key answer: the key pressed, an extended one counting once as
  // "other key".
  Key answerKey();
  // Writes the prompt and reads a line up to Enter; never leaves the row.
  std::string lineInput(std::string_view prompt, std::size_t maxLength = 200);
  // The same, but Escape ends it without a line.
  [[nodiscard]] std::optional<std::string> lineInputOrEscape(std::string_view prompt,
                                                             std::size_t maxLength = 200);

  void beep(int frequency = 800);
  bool rowExists(int row) const { return row >= 1 && row <= screen_.rows(); }
  // Whether the terminal reports the mouse to the screens that take it.
  void setMouse(bool on) {
    if (terminal_ != nullptr) terminal_->setMouse(on);
  }

  // The colours of the normal pair, as the terminal shows them.
  void setColours(int fg, int bg) {
    fg_ = fg;
    bg_ = bg;
  }
  int fgColour() const { return fg_; }
  int bgColour() const { return bg_; }
  // Mirrors the screen now (before long work, so the busy marker shows).
  void present();
  // Hands the terminal to an outside command and takes it back.
  // Leaving the screen hands over the terminal's normal screen too.
  void suspendTerminal(bool leaveScreen = true);
  void resumeTerminal();

  // Frequencies of the beeps so far (tests read them).
  const std::vector<int>& beeps() const { return beeps_; }

 private:
  void putGlyph(char32_t ch, int width);
  void noteWrite(int row);

  std::string takePutBack();
  [[nodiscard]] std::optional<std::string> editLine(std::string_view prompt, std::size_t maxLength,
                                                    bool escapeEnds);
  Key readAnyKey();
  // Keeps a resize for later and tells whether the key is an event.
  bool setAsideEvent(const Key& k);

  Screen& screen_;
  KeySource& keys_;
  std::deque<std::string> putBack_;
  std::function<void()> idleTick_;
  Terminal* terminal_;
  int fg_ = 0;
  int bg_ = 7;
  std::vector<int> beeps_;
  // The last resize that reached no screen that lays itself out.
  Key pendingResize_;
  // Writes so far to each row (index row - 1); a row past the end has had none.
  std::vector<std::uint64_t> rowWrites_;
};

}  // namespace mavrino::core
