// The index screen: a page of index lines between two column rules, and a
// number typed on the bottom row that picks the item to show.
#include "viewer/itemIndex.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/keys.h"
#include "core/namespaces.h"
#include "core/text.h"
#include "program/bottomRow.h"
#include "sources/indexLine.h"
#include "viewer/search.h"

namespace mavrino::viewer {

namespace {

constexpr int entryColumn = 43;
constexpr const char* columnRule =
    "─No.──Date:───────From:─────────────────Subject:───────────────────────────────";

// The number takes as many digits as the item count has, at least 3.
std::size_t entryDigits(std::int64_t itemCount) {
  return std::max<std::size_t>(3, std::to_string(std::max<std::int64_t>(itemCount, 0)).size());
}

void drawFrame(const Program& program) {
  Console& c = program.console;
  c.clearScreen();
  c.setInverted();
  c.clearRow(2);
  c.write("Index Mail/News items in File: " + program.state.sourceName);
  c.setNormal();
  c.moveTo(3, 1);
  c.write(columnRule);
  c.moveTo(bottomRow(program) - 1, 1);
  c.write(columnRule);
}

void drawIndexPrompt(const Program& program) {
  Console& c = program.console;
  c.setInverted();
  clearBottomRow(program);
  c.write("[PgUp] / [PgDn] or INPUT NUMBER to read:          + [ENTER]        [ESC]: back");
  c.moveTo(bottomRow(program), entryColumn);
}

// Rows 4 to screenRows - 2 from the first shown item on.
void drawIndexPage(const Program& program) {
  Console& c = program.console;
  std::int64_t item = program.viewer.indexFirstShown;
  const std::int64_t count = program.state.itemCount;
  for (int r = 4; r <= bottomRow(program) - 2; ++r, ++item) {
    c.moveTo(r, 1);
    c.write(std::string(Screen::columns, ' '));
    c.moveTo(r, 1);
    if (item <= count && item >= 1) c.write(indexLineOf(program, item));
  }
  drawIndexPrompt(program);
}

// After a page is shown the first shown item is the one after it, but
// never past the last.
void passPage(Program& program) {
  std::int64_t& first = program.viewer.indexFirstShown;
  const std::int64_t count = program.state.itemCount;
  const std::int64_t rows = bottomRow(program) - 2 - 4 + 1;
  if (first <= count) first = std::min(first + std::max<std::int64_t>(rows, 0), count + 1);
  if (first > count) first = count;
}

void showIndexPage(Program& program) {
  drawIndexPage(program);
  passPage(program);
}

void pageUp(Program& program) {
  std::int64_t& first = program.viewer.indexFirstShown;
  const std::int64_t count = program.state.itemCount;
  first = count <= first ? count - 39 : first - 40;
  first = std::max<std::int64_t>(first, 1);
}

void pageDown(Program& program) {
  std::int64_t& first = program.viewer.indexFirstShown;
  const std::int64_t count = program.state.itemCount;
  if (count <= first) first = std::max<std::int64_t>(count - 19, 1);
}

void showEntry(Program& program, const std::string& entry, std::size_t digits) {
  Console& c = program.console;
  c.moveTo(bottomRow(program), entryColumn);
  c.write(std::string(digits, ' '));
  c.moveTo(bottomRow(program), entryColumn);
  c.write(entry);
}

// /, n and N: the index line found comes to the top, its number in the
// entry, so that Enter reads it. Gives whether a message stands on the
// bottom row instead of the prompt.
bool searchIndex(Program& program, const Key& k, std::int64_t& top, std::string& entry,
                 std::size_t digits) {
  Console& c = program.console;
  SearchState& search = program.viewer.search;
  if (k == key::Slash) {
    std::optional<SearchPattern> typed = askPattern(program, false);
    if (!typed) {
      drawIndexPrompt(program);
      showEntry(program, entry, digits);
      return false;
    }
    search.pattern = *typed;
    search.backward = false;
  }
  const bool backward = k == key::CapitalN ? !search.backward : search.backward;
  bool stopped = false;
  std::optional<std::int64_t> found =
      findIndexLine(program, search.pattern, top, backward, &stopped);
  if (!found) {
    drawIndexPrompt(program);
    showEntry(program, entry, digits);
    if (search.pattern.empty() || stopped) return false;
    c.beep();
    showPrompt(program, cutToWidth("Not found: " + printableText(search.pattern.text()),
                                   Screen::columns - 2, Charset::Utf8));
    return true;
  }
  program.viewer.indexFirstShown = top = *found;
  c.setNormal();
  showIndexPage(program);
  entry = std::to_string(*found);
  showEntry(program, entry, digits);
  return false;
}

std::int64_t chosenItem(const std::string& entry, std::int64_t itemCount) {
  std::int64_t n = std::stoll(entry);
  return std::clamp<std::int64_t>(n, 1, std::max<std::int64_t>(itemCount, 1));
}

}  // namespace

std::int64_t showItemIndex(Program& program) {
  ProgramState& s = program.state;
  if (!isMailFormat(s.format)) return s.itemNo;
  Console& c = program.console;
  const std::size_t digits = entryDigits(s.itemCount);
  std::int64_t& first = program.viewer.indexFirstShown;
  first = first == 0 ? 1 : s.itemNo;
  drawFrame(program);
  std::int64_t top = first;
  showIndexPage(program);
  std::string entry;
  bool messageShown = false;
  for (;;) {
    Key k = c.readKey();
    if (messageShown) {
      drawIndexPrompt(program);
      showEntry(program, entry, digits);
      messageShown = false;
    }
    if (k == key::PgUp || k == key::PgDn) {
      k == key::PgUp ? pageUp(program) : pageDown(program);
      c.setNormal();
      top = first;
      showIndexPage(program);
      entry.clear();
    } else if (k == key::Slash || k == key::SmallN || k == key::CapitalN) {
      messageShown = searchIndex(program, k, top, entry, digits);
    } else if (k.isExtended()) {
      continue;
    } else if (k.isDigit()) {
      entry += k.first();
      if (entry.size() > digits) {
        entry.resize(digits);
        c.beep();
      }
      showEntry(program, entry, digits);
    } else if (k == key::Backspace) {
      if (!entry.empty()) entry.pop_back();
      showEntry(program, entry, digits);
    } else if (k == key::Enter || k == key::Escape) {
      c.setNormal();
      if (k == key::Enter && !entry.empty()) return chosenItem(entry, s.itemCount);
      return s.itemNo;
    }
  }
}

}  // namespace mavrino::viewer
