/*
 * Runs the browser as a loop of steps, each doing its work and naming the next, until one returns
 * `Leave`. The session lives on the stack of this call, so a pick reaches the caller through the
 * program's state. Collect mode needs no session and returns at once.
 */
#include "browser/browseDirectory.h"

#include "browser/BrowserSession.h"
#include "browser/browserKeys.h"
#include "browser/browserNavigation.h"
#include "browser/browserScreen.h"
#include "browser/collectSeries.h"
#include "browser/directoryDialog.h"
#include "core/namespaces.h"

namespace mavrino::browser {

namespace {

BrowseStep runStep(BrowserSession& session, BrowseStep step) {
  switch (step) {
    case BrowseStep::Rebuild:
      listSpecDirectory(session);
      showListingFromTop(session);
      // The first screen is on the terminal while the rest is sorted.
      if (session.unsortedFrom != SIZE_MAX) {
        showCursor(session);
        session.program.console.present();
        finishSort(session);
      }
      // Comes last because it moves the cursor away from entry 0, where the drawing above put it.
      replayLastPick(session);
      return BrowseStep::Keys;
    case BrowseStep::Redraw: showListingFromTop(session); return BrowseStep::Keys;
    case BrowseStep::Dialog: return directoryDialog(session);
    case BrowseStep::Keys:
      // The movement actions only set the cursor's position; the entry is shown inverted here,
      // before the wait for a key.
      showCursor(session);
      return handleBrowserKey(session, session.program.console.readKeyOrEvent());
    case BrowseStep::Leave: break;
  }
  return BrowseStep::Leave;
}

}  // namespace

void browseDirectory(Program& program, BrowseMode mode) {
  if (mode == BrowseMode::Collect) {
    collectSeries(program);
    return;
  }
  BrowserSession session(program);
  // A new session has an empty listing, so the directory is read first.
  BrowseStep step = BrowseStep::Rebuild;
  while (step != BrowseStep::Leave) step = runStep(session, step);
  program.console.setNormal();
}

}  // namespace mavrino::browser
