/*
 * Asks for a sort key, keeps it in the browser state for later listings and reorders the session's
 * listing in place, returning Redraw after a sort and Keys otherwise.
 */
#include "browser/sortCommand.h"

#include "browser/browserPrompts.h"
#include "browser/browserScreen.h"
#include "browser/sortListing.h"
#include "core/namespaces.h"
#include "program/bottomRow.h"

namespace mavrino::browser {

BrowseStep sortCommand(BrowserSession& session) {
  Program& program = session.program;
  Console& c = program.console;
  c.beep(400);
  Key k = askKey(program, "SORT dir-list by --  Root-Filename:[R]   Extension:[E]   Date:[D] ",
                 Pair::Normal);
  std::string& sortKey = program.browser.browserSortKey;
  // Enter counts as "0". Where letter() gives NUL, the key's first character is tried instead.
  sortKey = k == key::Enter ? "0" : std::string(1, k.letter() != '\0' ? k.letter() : k.first());
  if (sortKey == "r" || sortKey == "e" || sortKey == "d" || sortKey == "0") {
    sortListing(session.listing, sortKey, session.details);
    return BrowseStep::Redraw;
  }
  // Later listings of the run stay unsorted until a key is chosen again.
  sortKey.clear();
  drawBottomRows(program);
  return BrowseStep::Keys;
}

}  // namespace mavrino::browser
