// The index screen: a page of index lines between two column rules, and a
// number typed on the bottom row that picks the item to show.
#include "viewer/itemIndex.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "core/keys.h"
#include "core/namespaces.h"
#include "core/text.h"
#include "program/bottomRow.h"
#include "program/passGrowth.h"
#include "program/windowRows.h"
#include "reading/indexLine.h"
#include "viewer/indexViews.h"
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
  // The view's words stay whole; the name gives way where both do not fit.
  const std::string head = "Index Mail/News items in File: ";
  constexpr std::size_t nameColumns = 12, titleColumns = Screen::columns - 2;
  const std::string view =
      cutToWidth(viewTitle(program), titleColumns - head.size() - nameColumns, Charset::Utf8);
  const std::string& name = program.state.sourceName;
  c.write(view.empty() ? head + name : withFittedName(head, name, view, titleColumns));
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

// Rows 4 to screenRows - 2 from row `top` of the view on, the barred row
// inverted. In the file's order a row is its item.
void drawIndexRows(const Program& program, std::int64_t top) {
  Console& c = program.console;
  std::int64_t item = top;
  const std::int64_t count = viewRows(program);
  const bool inverted = c.isInverted();
  for (int r = 4; r <= bottomRow(program) - 2; ++r, ++item) {
    const bool barred = item == program.viewer.indexBar && item >= 1 && item <= count;
    barred ? c.setInverted() : c.setNormal();
    c.moveTo(r, 1);
    c.write(std::string(Screen::columns, ' '));
    c.moveTo(r, 1);
    if (item <= count && item >= 1) c.write(viewLine(program, item));
  }
  inverted ? c.setInverted() : c.setNormal();
}

void drawIndexPage(const Program& program) {
  drawIndexRows(program, program.viewer.indexFirstShown);
  drawIndexPrompt(program);
}

// After the page from `top` is shown the first shown item is the one
// after it, but never past the last.
void passPageFrom(Program& program, std::int64_t top) {
  std::int64_t& first = program.viewer.indexFirstShown;
  const std::int64_t count = viewRows(program);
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

// A list of more rows than the 45 of 50 screen rows (a tall window) pages
// by its own rows; shorter lists keep the fixed steps of 40, 39 and 19.
constexpr std::int64_t fixedStepRows = 45;

void pageUp(Program& program, std::int64_t top) {
  std::int64_t& first = program.viewer.indexFirstShown;
  const std::int64_t count = viewRows(program);
  const std::int64_t rows = listRows(program);
  if (rows > fixedStepRows)
    first = top - rows;
  else
    first = count <= first ? count - 39 : first - 40;
  first = std::max<std::int64_t>(first, 1);
}

void pageDown(Program& program, std::int64_t top) {
  std::int64_t& first = program.viewer.indexFirstShown;
  const std::int64_t count = viewRows(program);
  const std::int64_t rows = listRows(program);
  if (rows > fixedStepRows)
    first = top + rows <= count ? top + rows : std::max<std::int64_t>(count - rows + 1, 1);
  else if (count <= first)
    first = std::max<std::int64_t>(count - 19, 1);
}

// The first list item that shows `last` on the bottom list row.
std::int64_t topShowing(const Program& program, std::int64_t last) {
  return std::max<std::int64_t>(last - listRows(program) + 1, 1);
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
  const std::int64_t from = viewItem(program, top);
  std::optional<std::int64_t> found =
      findIndexLineAsFound(program, search.pattern, from, backward, stopped);
  // A view passes over the items it leaves out, round the list once.
  for (const std::optional<std::int64_t> firstOut = found;
       found && viewRow(program, *found) == 0;) {
    found = findIndexLineAsFound(program, search.pattern, *found, backward, stopped);
    if (found == firstOut) found.reset();
  }
  if (!found) {
    drawIndexPrompt(program);
    showEntry(program, entry);
    if (search.pattern.empty() || stopped) return false;
    c.beep();
    showPrompt(program, cutToWidth("Not found: " + printableText(search.pattern.text()),
                                   Screen::columns - 2, Charset::Utf8));
    return true;
  }
  program.viewer.indexFirstShown = top = viewRow(program, *found);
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

// The list shown again from `top` with the prompt and the entry.
void showFrom(Program& program, std::int64_t& top, std::int64_t from, const std::string& entry) {
  program.console.setNormal();
  top = from;
  program.viewer.indexFirstShown = from;
  showIndexPage(program);
  showEntry(program, entry);
}

// Up and Down: the first press shows the bar (on the current item when it
// is on the page, else on the first row), the next ones move it, the list
// scrolling a row at its ends.
void moveBar(Program& program, std::int64_t& top, int step, const std::string& entry) {
  std::int64_t& bar = program.viewer.indexBar;
  const std::int64_t count = viewRows(program);
  const std::int64_t last = top + listRows(program) - 1;
  if (count < 1) return;
  if (bar == 0) {
    const std::int64_t current = viewRow(program, program.state.itemNo);
    bar = current >= top && current >= 1 && current <= std::min(last, count) ? current
                                                                             : std::min(top, count);
  } else {
    bar = std::clamp<std::int64_t>(bar + step, 1, count);
  }
  std::int64_t from = top;
  if (bar < top) from = bar;
  if (bar > last) from = topShowing(program, bar);
  showFrom(program, top, from, entry);
}

// The wheel scrolls the list three rows a notch; a click puts the bar on
// a row, a double click reads its item. A resize lays the screen out
// again. Gives the item to read, or 0.
std::int64_t indexEvent(Program& program, const Key& k, std::int64_t& top,
                        const std::string& entry) {
  const std::int64_t count = viewRows(program);
  const std::int64_t rows = listRows(program);
  if (k.isResize()) {
    followWindow(program, k.eventRow());
    program.console.setNormal();
    drawFrame(program);
    showFrom(program, top, top, entry);
    return 0;
  }
  switch (k.mouseAction()) {
    case Key::Mouse::WheelUp:
      showFrom(program, top, std::max<std::int64_t>(top - wheelNotch, 1), entry);
      return 0;
    case Key::Mouse::WheelDown:
      showFrom(program, top, std::max(top, std::min(top + wheelNotch, count - rows + 1)), entry);
      return 0;
    case Key::Mouse::Click:
    case Key::Mouse::DoubleClick: {
      const int row = k.eventRow();
      const std::int64_t item = top + (row - 4);
      if (row < 4 || row >= 4 + rows || item > count) return 0;
      program.viewer.indexBar = item;
      showFrom(program, top, top, entry);
      return k.mouseAction() == Key::Mouse::DoubleClick ? viewItem(program, item) : 0;
    }
    case Key::Mouse::None: break;
  }
  return 0;
}

// The index as its keys see it: the list's top row, the number typed,
// and whether a search's message stands on the bottom row.
struct IndexSession {
  Program& program;
  std::int64_t& top;
  std::string entry;
  bool messageShown = false;
};

// What a key did: the index goes on, or it ends with the item to read.
using IndexStep = std::optional<std::int64_t>;

// PgUp and PgDn; a bar shown moves with the page, onto its first row.
IndexStep page(IndexSession& s, const Key& k) {
  Program& program = s.program;
  if (k == key::PgDn && !waitForNextPage(program, s.top, s.entry)) return std::nullopt;
  k == key::PgUp ? pageUp(program, s.top) : pageDown(program, s.top);
  program.console.setNormal();
  s.top = program.viewer.indexFirstShown;
  std::int64_t& bar = program.viewer.indexBar;
  if (bar != 0) bar = std::min(s.top, viewRows(program));
  showIndexPage(program);
  s.entry.clear();
  return std::nullopt;
}

IndexStep barUp(IndexSession& s, const Key&) {
  moveBar(s.program, s.top, -1, s.entry);
  return std::nullopt;
}

IndexStep barDown(IndexSession& s, const Key&) {
  moveBar(s.program, s.top, +1, s.entry);
  return std::nullopt;
}

IndexStep firstOrLast(IndexSession& s, const Key& k) {
  Program& program = s.program;
  if (viewRows(program) < 1) return std::nullopt;
  std::int64_t& bar = program.viewer.indexBar;
  bar = k == key::Home ? 1 : viewRows(program);
  showFrom(program, s.top, k == key::Home ? 1 : topShowing(program, bar), s.entry);
  return std::nullopt;
}

IndexStep search(IndexSession& s, const Key& k) {
  s.messageShown = searchIndex(s.program, k, s.top, s.entry);
  return std::nullopt;
}

// A new view opens at its top, or at the item being read when that is
// further down.
IndexStep view(IndexSession& s, const Key& k) {
  Program& program = s.program;
  if (!indexViewKey(program, k)) return std::nullopt;
  program.viewer.indexBar = 0;
  drawFrame(program);
  const std::int64_t current = viewRow(program, program.state.itemNo);
  showFrom(program, s.top, current > listRows(program) ? current : 1, s.entry);
  return std::nullopt;
}

IndexStep digitBack(IndexSession& s, const Key&) {
  if (!s.entry.empty()) s.entry.pop_back();
  showEntry(s.program, s.entry);
  return std::nullopt;
}

// Enter reads the number typed, else the item under the bar, else the
// item being read.
IndexStep read(IndexSession& s, const Key&) {
  Program& program = s.program;
  program.console.setNormal();
  if (!s.entry.empty()) return chosenItem(program, s.entry);
  if (program.viewer.indexBar != 0) return viewItem(program, program.viewer.indexBar);
  return program.state.itemNo;
}

IndexStep back(IndexSession& s, const Key&) {
  s.program.console.setNormal();
  return s.program.state.itemNo;
}

void typeDigit(IndexSession& s, const Key& k) {
  s.entry += k.first();
  const std::size_t digits = entryDigits(s.program);
  if (s.entry.size() > digits) {
    s.entry.resize(digits);
    s.program.console.beep();
  }
  showEntry(s.program, s.entry);
}

struct IndexKey {
  const Key& key;
  IndexStep (*action)(IndexSession&, const Key&);
  std::string_view description;  // as the guide's line for the key begins
  std::string_view help;         // its word on the key help
};

const auto indexKeyTable = std::to_array<IndexKey>({
    {key::PgDn, page, "The next page of the list.", "Next page"},
    {key::PgUp, page, "The page before.", "Page before"},
    {key::Up, barUp, "Show a bar over an item row", "Bar up"},
    {key::Down, barDown, "Show a bar over an item row", "Bar down"},
    {key::SmallK, barUp, "As Up and Down.", "Bar up"},
    {key::SmallJ, barDown, "As Up and Down.", "Bar down"},
    {key::Home, firstOrLast, "The bar on the first or on the last item.", "First"},
    {key::End, firstOrLast, "The bar on the first or on the last item.", "Last"},
    {key::Slash, search, "Search the index lines", "Search"},
    {key::SmallN, search, "Search the index again", "Search again"},
    {key::CapitalN, search, "Search the index again", "Again the other way"},
    {key::SmallT, view, "The items as threads", "Threads"},
    {key::SmallS, view, "Sort", "Sort"},
    {key::SmallL, view, "Limit", "Limit to a text"},
    {key::Backspace, digitBack, "Take the last digit back.", "Digit back"},
    {key::Enter, read, "Read the item typed", "Read"},
    {key::Escape, back, "Back to the item being read.", "Back"},
    {key::SmallQ, back, "Back to the item being read.", "Back"},
});

IndexStep runIndexKey(IndexSession& s, const Key& k) {
  if (k.isDigit()) {
    typeDigit(s, k);
    return std::nullopt;
  }
  for (const IndexKey& entry : indexKeyTable)
    if (entry.key == k) return entry.action(s, k);
  return std::nullopt;
}

}  // namespace

std::int64_t showItemIndex(Program& program) {
  ProgramState& s = program.state;
  if (!isMailFormat(s.format)) return s.itemNo;
  Console& c = program.console;
  std::int64_t& first = program.viewer.indexFirstShown;
  program.viewer.indexBar = 0;
  first = first == 0 ? 1 : std::max<std::int64_t>(viewRow(program, s.itemNo), 1);
  drawFrame(program);
  std::int64_t top = first;
  showIndexPage(program);
  IndexSession session{program, top, {}, false};
  GrowingPage growing(program, top);
  for (;;) {
    Key k = c.readKeyOrEvent();
    if (session.messageShown) {
      drawIndexPrompt(program);
      showEntry(program, session.entry);
      session.messageShown = false;
    }
    if (k.isEvent()) {
      if (std::int64_t chosen = indexEvent(program, k, top, session.entry); chosen != 0) {
        c.setNormal();
        return chosen;
      }
      continue;
    }
    if (IndexStep chosen = runIndexKey(session, k)) return *chosen;
  }
}

std::vector<DescribedKey> indexKeys() {
  return describedKeys(indexKeyTable);
}

}  // namespace mavrino::viewer
