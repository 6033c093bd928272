#include "browser/browserKeys.h"

#include <array>

#include "browser/browserNavigation.h"
#include "browser/browserScreen.h"
#include "browser/fileCommands.h"
#include "browser/sortCommand.h"
#include "core/keys.h"

namespace {

using Action = BrowseStep (*)(BrowserSession&);

BrowseStep stay(BrowserSession&) { return BrowseStep::Keys; }
BrowseStep redraw(BrowserSession&) { return BrowseStep::Redraw; }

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
  s.program.state.escapeRequested = 1;
  return BrowseStep::Leave;
}

BrowseStep dialog(BrowserSession&) { return BrowseStep::Dialog; }

BrowseStep toggleHeader(BrowserSession& s) {
  int& h = s.program.state.showFullHeader;
  h = h == 0 ? 1 : 0;
  drawBottomRows(s.program);
  return BrowseStep::Keys;
}

BrowseStep nextFormat(BrowserSession& s) {
  ProgramState& st = s.program.state;
  bool news = st.modeNewsMail != 0, fuzzy = st.modeFuzzyMail != 0;
  bool series = st.modeFileSeries != 0, html = st.htmlMode != 0;
  if (!news && !fuzzy && !series && !html) st.seriesFileNo = 0;
  st.modeFuzzyMail = news ? 1 : 0;
  st.modeFileSeries = !news && fuzzy ? 1 : 0;
  st.htmlMode = !news && !fuzzy && series ? 1 : 0;
  st.modeNewsMail = !news && !fuzzy && !series ? 1 : 0;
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
  int key;  // extended code, or minus the character
  Action onEntry;
  Action onDirectoryLine;
};

constexpr std::array<Binding, 18> bindings{{
    {key::Up, up, stay},
    {key::Down, down, redraw},
    {key::Left, columnBack, stay},
    {key::PgUp, columnBack, stay},
    {key::Right, columnOn, redraw},
    {key::PgDn, columnOn, redraw},
    {key::Home, columnTop, redraw},
    {key::End, columnBottom, redraw},
    {-key::Enter, openEntry, dialog},
    {-key::Escape, leave, leave},
    {key::F1, toggleHeader, toggleHeader},
    {key::F2, nextFormat, nextFormat},
    {key::F8, sortCommand, sortCommand},
    {key::F4, onFile<copyEntry>, beep},
    {key::F5, onFile<editEntry>, beep},
    {key::F6, onFile<deleteEntry>, beep},
    {key::F7, onFile<renameEntry>, beep},
    {key::F9, onFile<printEntry>, beep},
}};

int keyId(std::string_view k) {
  int code = extendedCode(k);
  if (code >= 0) return code;
  return k.size() == 1 ? -static_cast<unsigned char>(k[0]) : 0;
}

}  // namespace

std::vector<std::string> browserKeys() {
  std::vector<std::string> keys;
  for (const Binding& b : bindings)
    keys.push_back(b.key >= 0 ? extendedKey(b.key) : std::string(1, static_cast<char>(-b.key)));
  return keys;
}

BrowseStep handleBrowserKey(BrowserSession& session, std::string_view key) {
  int id = keyId(key);
  for (const Binding& b : bindings) {
    if (b.key == id) return session.onDirectoryLine() ? b.onDirectoryLine(session) : b.onEntry(session);
  }
  return BrowseStep::Keys;
}
