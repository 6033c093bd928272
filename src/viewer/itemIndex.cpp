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
#include "program/passGrowth.h"
#include "sources/indexLine.h"
#include "viewer/search.h"

namespace mavrino::viewer {

namespace {

constexpr int entryColumn = 43;
constexpr const char* columnRule =
    "─No.──Date:───────From:─────────────────Subject:───────────────────────────────";

// The number takes as many digits as the item count has, at least 3, and
// one more while the count grows.
std::size_t entryDigits(const Program& program) {
  const std::int64_t count = std::max<std::int64_t>(program.state.itemCount, 0);
  const std::size_t digits = std::to_string(count).size() + (passGrowing(program) ? 1 : 0);
  return std::max<std::size_t>(3, digits);
}

// The number of list rows, 4 to screenRows - 2.
std::int64_t listRows(const Program& program) {
  return std::max(bottomRow(program) - 2 - 4 + 1, 0);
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

// Rows 4 to screenRows - 2 from item `top` on.
void drawIndexRows(const Program& program, std::int64_t top) {
  Console& c = program.console;
  std::int64_t item = top;
  const std::int64_t count = program.state.itemCount;
  for (int r = 4; r <= bottomRow(program) - 2; ++r, ++item) {
    c.moveTo(r, 1);
    c.write(std::string(Screen::columns, ' '));
    c.moveTo(r, 1);
    if (item <= count && item >= 1) c.write(indexLineOf(program, item));
  }
}

void drawIndexPage(const Program& program) {
  drawIndexRows(program, program.viewer.indexFirstShown);
  drawIndexPrompt(program);
}

// After the page from `top` is shown the first shown item is the one
// after it, but never past the last.
void passPageFrom(Program& program, std::int64_t top) {
  std::int64_t& first = program.viewer.indexFirstShown;
  const std::int64_t count = program.state.itemCount;
  first = top;
  if (first <= count) first = std::min(first + listRows(program), count + 1);
  if (first > count) first = count;
}

void passPage(Program& program) {
  passPageFrom(program, program.viewer.indexFirstShown);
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

void showEntry(Program& program, const std::string& entry) {
  Console& c = program.console;
  const std::size_t digits = entryDigits(program);
  c.moveTo(bottomRow(program), entryColumn);
  c.write(std::string(digits, ' '));
  c.moveTo(bottomRow(program), entryColumn);
  c.write(entry);
}

// /, n and N: the index line found comes to the top, its number in the
// entry, so that Enter reads it. Gives whether a message stands on the
// bottom row instead of the prompt.
bool searchIndex(Program& program, const Key& k, std::int64_t& top, std::string& entry) {
  Console& c = program.console;
  SearchState& search = program.viewer.search;
  if (k == key::Slash) {
    std::optional<SearchPattern> typed = askPattern(program, false);
    if (!typed) {
      drawIndexPrompt(program);
      showEntry(program, entry);
      return false;
    }
    search.pattern = *typed;
    search.backward = false;
  }
  const bool backward = k == key::CapitalN ? !search.backward : search.backward;
  bool stopped = false;
  std::optional<std::int64_t> found =
      findIndexLineAsFound(program, search.pattern, top, backward, stopped);
  if (!found) {
    drawIndexPrompt(program);
    showEntry(program, entry);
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
  showEntry(program, entry);
  return false;
}

// While the pass goes on, a number beyond the items found is given back as
// it is: the viewer waits for it.
std::int64_t chosenItem(const Program& program, const std::string& entry) {
  const std::int64_t n = std::max<std::int64_t>(std::stoll(entry), 1);
  if (passGrowing(program)) return n;
  return std::min(n, std::max<std::int64_t>(program.state.itemCount, 1));
}

// PgDn past the items found so far waits until the next page is whole
// (or the pass has ended); false when Escape stopped the wait.
bool waitForNextPage(Program& program, std::int64_t top, const std::string& entry) {
  const std::int64_t rows = listRows(program);
  const std::int64_t needed = top + 2 * rows - 1;
  if (!passGrowing(program) || needed <= program.state.itemCount) return true;
  if (!waitForItems(program, needed)) {
    drawIndexPrompt(program);
    showEntry(program, entry);
    return false;
  }
  passPageFrom(program, top);
  return true;
}

// While the pass goes on, a page that has room for more items shows
// them as they are found.
struct GrowingPage {
  GrowingPage(Program& program, const std::int64_t& top) : program(program) {
    watchGrowingPass(program, [&program, &top, shown = program.state.itemCount]() mutable {
      const std::int64_t end = top + listRows(program) - 1;
      if (shown < end) {
        Console& c = program.console;
        const int row = c.cursorRow(), column = c.cursorColumn();
        const bool inverted = c.isInverted();
        c.setNormal();
        drawIndexRows(program, top);
        passPageFrom(program, top);
        inverted ? c.setInverted() : c.setNormal();
        c.moveTo(row, column);
      }
      shown = program.state.itemCount;
    });
  }
  ~GrowingPage() { watchGrowingPass(program); }
  GrowingPage(const GrowingPage&) = delete;
  GrowingPage& operator=(const GrowingPage&) = delete;
  Program& program;
};

}  // namespace

std::int64_t showItemIndex(Program& program) {
  ProgramState& s = program.state;
  if (!isMailFormat(s.format)) return s.itemNo;
  Console& c = program.console;
  std::int64_t& first = program.viewer.indexFirstShown;
  first = first == 0 ? 1 : s.itemNo;
  drawFrame(program);
  std::int64_t top = first;
  showIndexPage(program);
  std::string entry;
  bool messageShown = false;
  GrowingPage growing(program, top);
  for (;;) {
    Key k = c.readKey();
    if (messageShown) {
      drawIndexPrompt(program);
      showEntry(program, entry);
      messageShown = false;
    }
    if (k == key::PgUp || k == key::PgDn) {
      if (k == key::PgDn && !waitForNextPage(program, top, entry)) continue;
      k == key::PgUp ? pageUp(program) : pageDown(program);
      c.setNormal();
      top = first;
      showIndexPage(program);
      entry.clear();
    } else if (k == key::Slash || k == key::SmallN || k == key::CapitalN) {
      messageShown = searchIndex(program, k, top, entry);
    } else if (k.isExtended()) {
      continue;
    } else if (k.isDigit()) {
      entry += k.first();
      const std::size_t digits = entryDigits(program);
      if (entry.size() > digits) {
        entry.resize(digits);
        c.beep();
      }
      showEntry(program, entry);
    } else if (k == key::Backspace) {
      if (!entry.empty()) entry.pop_back();
      showEntry(program, entry);
    } else if (k == key::Enter || k == key::Escape || k == key::SmallQ) {
      c.setNormal();
      if (k == key::Enter && !entry.empty()) return chosenItem(program, entry);
      return s.itemNo;
    }
  }
}

}  // namespace mavrino::viewer
