#include "browser/browserKeys.h"

#include <array>

#include "browser/browserNavigation.h"
#include "browser/browserScreen.h"
#include "browser/fileCommands.h"
#include "browser/sortCommand.h"
#include "core/keys.h"
#include "core/namespaces.h"

namespace mavrino::browser {

namespace {

using Action = BrowseStep (*)(BrowserSession&);

BrowseStep stay(BrowserSession&) {
  return BrowseStep::Keys;
}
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
  moveCursorTo(s, s.cursor + 1);
  return BrowseStep::Keys;
}

BrowseStep columnBack(BrowserSession& s) {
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
  return (s.cursor - s.firstColumn * s.rowsPerColumn()) % s.rowsPerColumn();
}

BrowseStep columnTop(BrowserSession& s) {
  moveCursorTo(s, s.cursor - rowInColumn(s));
  return BrowseStep::Keys;
}

BrowseStep columnBottom(BrowserSession& s) {
  std::int64_t t = s.cursor + s.rowsPerColumn() - 1 - rowInColumn(s);
  if (t < s.count()) moveCursorTo(s, t);
  return BrowseStep::Keys;
}

BrowseStep leave(BrowserSession& s) {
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
  ListingEntry* e = s.current();
  if (e == nullptr || e->deleted) return beep(s);
  return command(s);
}

struct Binding {
  const Key& key;
  Action onEntry;
  Action onDirectoryLine;
};

const std::array<Binding, 19> bindings{{
    {key::Up, up, stay},
    {key::Down, down, redraw},
    {key::Left, columnBack, stay},
    {key::PgUp, columnBack, stay},
    {key::Right, columnOn, redraw},
    {key::PgDn, columnOn, redraw},
    {key::Home, columnTop, redraw},
    {key::End, columnBottom, redraw},
    {key::Enter, openEntry, dialog},
    {key::SmallM, openMailFolder, beep},
    {key::Escape, leave, leave},
    {key::F1, toggleHeader, toggleHeader},
    {key::F2, nextFormat, nextFormat},
    {key::F8, sortCommand, sortCommand},
    {key::F4, onFile<copyEntry>, beep},
    {key::F5, onFile<editEntry>, beep},
    {key::F6, onFile<deleteEntry>, beep},
    {key::F7, onFile<renameEntry>, beep},
    {key::F9, onFile<printEntry>, beep},
}};

}  // namespace

BrowseStep handleBrowserKey(BrowserSession& session, const Key& key) {
  for (const Binding& b : bindings) {
    if (b.key == key)
      return session.onDirectoryLine() ? b.onDirectoryLine(session) : b.onEntry(session);
  }
  return BrowseStep::Keys;
}

std::vector<std::string> browserKeyNames() {
  return keyNamesOf(bindings);
}

}  // namespace mavrino::browser
