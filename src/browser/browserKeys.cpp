/*
 * Looks up a key in one table that holds two actions for it, one for the cursor on an entry and
 * one for the directory line. An action moves the cursor or changes the program's state and
 * returns the step the browser loop takes next. Mouse and resize events go past the table to
 * `handleEvent`, and a key without a binding changes nothing.
 */
#include "browser/browserKeys.h"

#include <algorithm>
#include <array>

#include "browser/browserNavigation.h"
#include "browser/browserScreen.h"
#include "browser/fileCommands.h"
#include "browser/sortCommand.h"
#include "core/keys.h"
#include "core/namespaces.h"
#include "program/windowRows.h"

namespace mavrino::browser {

namespace {

using Action = BrowseStep (*)(BrowserSession&);

BrowseStep stay(BrowserSession&) {
  return BrowseStep::Keys;
}
// Serves the keys that lead from the directory line into the listing: the new drawing puts the
// cursor on entry 0 and also shows the directory line in the normal pair again.
BrowseStep redraw(BrowserSession&) {
  return BrowseStep::Redraw;
}

BrowseStep up(BrowserSession& s) {
  if (s.cursor == 0)
    moveToDirectoryLine(s);
  else
    moveCursorTo(s, s.cursor - 1);
  return BrowseStep::Keys;
}

BrowseStep down(BrowserSession& s) {
  // May be one past the last entry; `moveCursorTo` limits it.
  moveCursorTo(s, s.cursor + 1);
  return BrowseStep::Keys;
}

BrowseStep columnBack(BrowserSession& s) {
  // With 20 rows, entry 25 goes to 5, while entry 15 gives -5 and so the directory line.
  std::int64_t t = s.cursor - s.rowsPerColumn();
  if (t < 0)
    moveToDirectoryLine(s);
  else
    moveCursorTo(s, t);
  return BrowseStep::Keys;
}

BrowseStep columnOn(BrowserSession& s) {
  moveCursorTo(s, s.cursor + s.rowsPerColumn());
  return BrowseStep::Keys;
}

std::int64_t rowInColumn(const BrowserSession& s) {
  // The cursor's row counted from 0: with 20 rows, `firstColumn` 1 and cursor 47 it is 27 % 20 =
  // 7. `columnTop` then goes to 40 and `columnBottom` to 59.
  return (s.cursor - s.firstColumn * s.rowsPerColumn()) % s.rowsPerColumn();
}

BrowseStep columnTop(BrowserSession& s) {
  moveCursorTo(s, s.cursor - rowInColumn(s));
  return BrowseStep::Keys;
}

BrowseStep columnBottom(BrowserSession& s) {
  std::int64_t t = s.cursor + s.rowsPerColumn() - 1 - rowInColumn(s);
  // A partly filled last column has no entry in its bottom row; the cursor then stays.
  if (t < s.count()) moveCursorTo(s, t);
  return BrowseStep::Keys;
}

BrowseStep leave(BrowserSession& s) {
  // Tells leaving from a pick, which also returns `Leave` but does not set this.
  s.program.state.escapeRequested = true;
  return BrowseStep::Leave;
}

BrowseStep dialog(BrowserSession&) {
  return BrowseStep::Dialog;
}

BrowseStep toggleHeader(BrowserSession& s) {
  bool& h = s.program.state.showFullHeader;
  h = !h;
  drawBottomRows(s.program);
  return BrowseStep::Keys;
}

BrowseStep nextFormat(BrowserSession& s) {
  ProgramState& st = s.program.state;
  if (st.format == Format::None) st.seriesFileNo = 0;
  // The inner call takes a `Format`, so it is another function than this action.
  selectFormat(st, nextFormat(st.format));
  drawBottomRows(s.program);
  return BrowseStep::Keys;
}

BrowseStep beep(BrowserSession& s) {
  s.program.console.beep();
  return BrowseStep::Keys;
}

// The file commands need a file: on the directory line, in an empty
// listing and on a deleted entry they only beep.
template <Action command>
BrowseStep onFile(BrowserSession& s) {
  // The command is a template argument, so each wrapped command is still a plain function that
  // fits `Action`.
  ListingEntry* e = s.current();
  if (e == nullptr || e->deleted) return beep(s);
  return command(s);
}

struct Binding {
  // A reference: the `Key` named in a binding has to outlive the table.
  const Key& key;
  Action onEntry;
  Action onDirectoryLine;
  std::string_view description;  // as the guide's line for the key begins
};

// `handleBrowserKey` takes the first binding that matches, so a second one for the same key would
// have no effect.
const auto bindings = std::to_array<Binding>({
    {key::Up, up, stay, "The entry above or below."},
    {key::Down, down, redraw, "The entry above or below."},
    {key::Left, columnBack, stay, "The same row of the column before"},
    {key::PgUp, columnBack, stay, "The same row of the column before"},
    {key::Right, columnOn, redraw, "The same row of the next column"},
    {key::PgDn, columnOn, redraw, "The same row of the next column"},
    {key::Home, columnTop, redraw, "The top of the column."},
    {key::End, columnBottom, redraw, "The bottom of the column"},
    {key::Enter, openEntry, dialog, "Open a directory, or pick a file"},
    {key::SmallM, openMailFolder, beep, "On a Maildir or an MH folder: read it as one mail source"},
    {key::Escape, leave, leave, "Leave the browser."},
    {key::SmallQ, leave, leave, "Leave the browser."},
    {key::F1, toggleHeader, toggleHeader, "Full header on or off."},
    {key::F2, nextFormat, nextFormat, "The next format"},
    {key::F8, sortCommand, sortCommand, "Sort the listing"},
    {key::F4, onFile<copyEntry>, beep, "Copy the file under the cursor"},
    {key::F5, onFile<editEntry>, beep, "Edit the file under the cursor with your editor."},
    {key::F6, onFile<deleteEntry>, beep, "Delete the file under the cursor"},
    {key::F7, onFile<renameEntry>, beep, "Rename the file"},
    {key::F9, onFile<printEntry>, beep, "Print the file under the cursor to the printer device."},
});

// The wheel moves the cursor three entries a notch; a click puts it on an
// entry, a double click opens it as Enter does; a resize lays the listing
// out again with the cursor where it was.
BrowseStep handleEvent(BrowserSession& s, const Key& k) {
  if (k.isResize()) {
    followWindow(s.program, k.eventRow());
    const std::int64_t cursor = s.cursor;
    // A new height changes how many entries a column holds, so the old first column no longer
    // fits. `placeCursor` finds the new one: entry 65 needs first column 1 with 20 rows, but 0
    // with 40.
    s.firstColumn = 0;
    drawBrowserScreen(s);
    if (cursor >= 0 && s.count() > 0) placeCursor(s, cursor);
    if (cursor < 0) moveToDirectoryLine(s);
    return BrowseStep::Keys;
  }
  switch (k.mouseAction()) {
    case Key::Mouse::WheelUp:
      // The wheel stops at entry 0 and does not go on to the directory line as `up` does.
      if (s.cursor > 0) moveCursorTo(s, std::max<std::int64_t>(s.cursor - wheelNotch, 0));
      return BrowseStep::Keys;
    case Key::Mouse::WheelDown:
      if (s.cursor >= 0) moveCursorTo(s, s.cursor + wheelNotch);
      return BrowseStep::Keys;
    case Key::Mouse::Click:
    case Key::Mouse::DoubleClick: {
      const std::int64_t entry = entryAt(s, k.eventRow(), k.eventColumn());
      // The click hit no entry, so the cursor stays where it is.
      if (entry < 0) return BrowseStep::Keys;
      // `moveCursorTo` rewrites only the entry it leaves, so the inverted directory line has to be
      // restored here.
      if (s.onDirectoryLine()) drawDirectoryLine(s, false);
      moveCursorTo(s, entry);
      // `openEntry` works on the entry under the cursor, so the cursor has to be moved first.
      if (k.mouseAction() == Key::Mouse::DoubleClick) return openEntry(s);
      return BrowseStep::Keys;
    }
    case Key::Mouse::None: break;
  }
  return BrowseStep::Keys;
}

}  // namespace

BrowseStep handleBrowserKey(BrowserSession& session, const Key& key) {
  // Events are taken out before the table is searched.
  if (key.isEvent()) return handleEvent(session, key);
  for (const Binding& b : bindings) {
    if (b.key == key)
      return session.onDirectoryLine() ? b.onDirectoryLine(session) : b.onEntry(session);
  }
  return BrowseStep::Keys;
}

std::vector<DescribedKey> browserKeys() {
  return describedKeys(bindings);
}

}  // namespace mavrino::browser
