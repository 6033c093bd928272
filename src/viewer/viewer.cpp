#include "viewer/viewer.h"

#include <algorithm>
#include <array>

#include "config/optionBar.h"
#include "core/keys.h"
#include "core/namespaces.h"
#include "output/copyPrint.h"
#include "output/editReply.h"
#include "output/openAttachment.h"
#include "output/saveAttachment.h"
#include "page/drawPage.h"
#include "page/marks.h"
#include "program/bottomRow.h"
#include "program/passGrowth.h"
#include "program/windowRows.h"
#include "reading/loadItem.h"
#include "sources/sourceSelection.h"
#include "sources/sourceSteps.h"
#include "viewer/gotoPrompt.h"
#include "viewer/headerFilter.h"
#include "viewer/itemIndex.h"
#include "viewer/itemStep.h"
#include "viewer/keyHelp.h"
#include "viewer/pagerKeys.h"
#include "viewer/search.h"

namespace mavrino::viewer {

namespace {

void clearMarks(ProgramState& s) {
  s.markTop = s.markEnd = 0;
  s.marksActive = false;
}

KeyResult markTop(Program& program) {
  markTopAtCursor(program);
  return redraw();
}

KeyResult markEnd(Program& program) {
  markEndAtCursor(program);
  return redraw();
}

KeyResult removeMarks(Program& program) {
  unmark(program);
  return redraw();
}

// A copy or print that was cancelled or failed keeps its marks, so that
// the user can try again.
KeyResult copyOrPrintWith(Program& program, Command command) {
  if (copyOrPrint(program, command)) clearMarks(program.state);
  return redraw();
}

KeyResult copy(Program& program) {
  return copyOrPrintWith(program, Command::Copy);
}
KeyResult print(Program& program) {
  return copyOrPrintWith(program, Command::Print);
}

// Edit leaves the marks as it used them; only the active flag goes.
KeyResult edit(Program& program) {
  editItem(program);
  program.state.marksActive = false;
  return redraw();
}

KeyResult index(Program& program) {
  ProgramState& s = program.state;
  if (!isMailFormat(s.format)) return stay();
  std::int64_t chosen = showItemIndex(program);
  // A number beyond the items found so far waits for the reading pass.
  if (chosen != s.itemNo && chosen >= 1 && waitForItems(program, chosen)) {
    chosen = std::min(chosen, s.itemCount);
    if (chosen != s.itemNo) {
      s.itemNo = chosen;
      return reloadItem(program, false);
    }
  }
  drawStatusLine(program);
  return redraw();
}

// Back to the source prompt, where the format can be chosen again; a
// reading pass that goes on stops.
KeyResult sourceFormat(Program& program) {
  stopGrowingPass(program);
  program.state.seriesFileNo = 0;
  program.state.seriesKind = 0;
  return leaveTo(Phase::SourcePrompt);
}

KeyResult options(Program& program) {
  optionBar(program);
  drawStatusLine(program);
  return redraw();
}

// Enter saves the attachment on the cursor row; elsewhere it does nothing.
KeyResult enterOnLine(Program& program) {
  int part = attachmentPartAt(program, program.viewer.pageOffset + program.viewer.viewerRow);
  if (part == 0) return stay();
  saveAttachment(program, part);
  return redraw();
}

// `o` opens the attachment on the cursor row with its mailcap viewer.
KeyResult openOnLine(Program& program) {
  int part = attachmentPartAt(program, program.viewer.pageOffset + program.viewer.viewerRow);
  if (part == 0) return stay();
  openAttachment(program, part);
  return redraw();
}

KeyResult keyHelp(Program& program);

// q: leaves as Escape does, then asks whether to end the program; any key
// but Escape there goes on to the browser.
KeyResult quit(Program& program) {
  const Phase next = leaveViewer(program);
  if (next != Phase::Browse) return leaveTo(next);
  askToExit(program);
  return leaveTo(next);
}

struct KeyBinding {
  const Key& key;
  bool savesRow;  // the cursor row is kept in `viewerRow` before the action
  KeyResult (*action)(Program&);
  std::string_view description;  // as the guide's line for the key begins
  std::string_view help;         // its word on the key help
};

const auto keyTable = std::to_array<KeyBinding>({
    {key::Up, true, lineUp, "Scroll the page one line.", "Scroll"},
    {key::Down, true, lineDown, "Scroll the page one line.", "Scroll"},
    {key::PgUp, true, pageUp, "Scroll one page up or down.", "Page"},
    {key::PgDn, true, pageDown, "Scroll one page up or down.", "Page"},
    {key::CtrlPgUp, true, toItemTop, "Go to the top of the item.", "Top"},
    {key::CtrlPgDn, false, toItemEnd, "Go to the last page of the item", "End"},
    {key::Home, false, cursorUp, "Move the cursor one row up or down", "Cursor(↑↓)"},
    {key::End, false, cursorDown, "Move the cursor one row up or down", "Cursor(↑↓)"},
    {key::CtrlHome, false, cursorToTop, "Move the cursor to the top row.", "Cursor top"},
    {key::CtrlEnd, false, cursorToBottom, "Move the cursor to the bottom row", "Cursor bottom"},
    {key::Left, false, previousItem, "Show the previous or the next item", "Prev."},
    {key::Right, false, nextItem, "Show the previous or the next item", "Next"},
    {key::F1, true, markTop, "Mark the top of a block at the cursor line.", "Mark Top"},
    {key::F2, true, markEnd, "Mark the end of a block", "Mark End"},
    {key::F3, true, removeMarks, "Remove the marks.", "Unmark"},
    {key::F4, true, copy, "Copy the marked lines, or the whole item, to a file",
     "Copy (marked/all)"},
    {key::F5, true, edit, "Edit: a reply from the marked lines or the item", "Edit"},
    {key::F6, true, index, "The item index", "Index"},
    {key::F7, true, sourceFormat, "Back to the source and format choice", "Source Format"},
    {key::F8, true, options, "The option bar and the configuration editor", "Configure"},
    {key::F9, true, print, "Print the marked lines, or the whole item", "Print"},
    {key::F10, true, keyHelp, "The key help on the bottom row", "Help"},
    {key::Slash, true, searchForward, "Search forward or backward for a text", "Search"},
    {key::Question, true, searchBackward, "Search forward or backward for a text", "Search back"},
    {key::SmallN, true, searchAgain, "Search again for the last text", "Search again"},
    {key::CapitalN, true, searchReverse, "Search again for the last text", "Again the other way"},
    {key::Enter, true, enterOnLine, "On an attachment line of a mail item, save the attachment",
     "Save"},
    {key::SmallQ, true, quit, "Leave the item as Esc does, then ask", "Quit"},
    {key::Space, true, pageDown, "Scroll one page down or up, as PgDn and PgUp.", "Page"},
    {key::SmallB, true, pageUp, "Scroll one page down or up, as PgDn and PgUp.", "Page"},
    {key::SmallG, true, toItemTop, "Go to the top or to the last page of the item", "Top"},
    {key::CapitalG, false, toItemEnd, "Go to the top or to the last page of the item", "End"},
    {key::SmallJ, true, lineDown, "Scroll the page one line down or up", "Row"},
    {key::SmallK, true, lineUp, "Scroll the page one line down or up", "Row"},
    {key::SmallH, true, keyHelp, "The key help, as F10.", "Help"},
    {key::SmallO, true, openOnLine, "On an attachment line, open the part", "Open"},
});

KeyResult runKey(Program& program, const Key& key) {
  for (const KeyBinding& binding : keyTable) {
    if (binding.key != key) continue;
    if (binding.savesRow) program.viewer.viewerRow = program.console.cursorRow();
    return binding.action(program);
  }
  return stay();
}

// The command picked on the key-help lines runs as its own key would, from
// the row the user was on.
KeyResult keyHelp(Program& program) {
  const Command picked = showKeyHelp(program);
  if (picked == Command::KeyHelp) return stay();
  program.console.moveTo(program.viewer.viewerRow, 1);
  const int n = keyOfCommand(picked);
  if (n < keyOfCommand(Command::Unmark) || n > keyOfCommand(Command::Print)) return stay();
  return runKey(program, key::function(n));
}

KeyResult goToPrompt(Program& program, char digit) {
  std::optional<std::int64_t> n = askGoToNumber(program, digit);
  return n ? goToNumber(program, *n) : stay();
}

// The wheel scrolls three rows a notch, down no further than the last
// line on the bottom row; a click puts the cursor on the row; a resize lays
// the page out again.
KeyResult handleEvent(Program& program, const Key& k) {
  ProgramState& s = program.state;
  ViewerState& v = program.viewer;
  Console& c = program.console;
  if (k.isResize()) {
    v.viewerRow = c.cursorRow();
    followWindow(program, k.eventRow());
    v.viewerRow = std::min(v.viewerRow, s.pageRows);
    c.setNormal();
    c.clearScreen();
    drawStatusLine(program);
    return redraw();
  }
  switch (k.mouseAction()) {
    case Key::Mouse::WheelUp:
      v.viewerRow = c.cursorRow();
      v.pageOffset = std::max<std::int64_t>(v.pageOffset - wheelNotch, 0);
      return redraw();
    case Key::Mouse::WheelDown: {
      v.viewerRow = c.cursorRow();
      const std::int64_t last = std::max(v.pageOffset, s.itemLineCount - s.pageRows);
      v.pageOffset = std::min(v.pageOffset + wheelNotch, last);
      return redraw();
    }
    case Key::Mouse::Click:
    case Key::Mouse::DoubleClick:
      if (k.eventRow() <= s.pageRows) c.moveTo(k.eventRow(), 1);
      return stay();
    case Key::Mouse::None: break;
  }
  return stay();
}

KeyResult handleKey(Program& program, const Key& k) {
  if (k.isEvent()) return handleEvent(program, k);
  if (k == key::Escape) {
    program.viewer.viewerRow = program.console.cursorRow();
    return leaveTo(leaveViewer(program));
  }
  if (k.isDigit()) return goToPrompt(program, k.first());
  return runKey(program, k);
}

}  // namespace

std::vector<DescribedKey> viewerKeys() {
  return describedKeys(keyTable);
}

void enterItem(Program& program) {
  filterHeader(program);
  program.console.setNormal();
  program.console.clearScreen();
  drawStatusLine(program);
  program.viewer.pageOffset = 0;
  program.viewer.viewerRow = 1;
  drawPage(program);
}

Phase loadPhase(Program& program) {
  if (!program.reader.itemLoaded) loadItem(program);
  program.reader.itemLoaded = false;
  enterItem(program);
  return Phase::View;
}

namespace {

// The rest of a large item comes in once its first page is on the screen,
// before any key is taken: every key then sees the whole item.
void finishLoading(Program& program) {
  if (!itemLoadPending(program)) return;
  ProgramState& s = program.state;
  program.console.present();
  // A pending item has no condensed header (filterHeader loads such an item
  // whole first), so its shown lines are its loaded lines.
  if (finishItemLoad(program)) {
    s.itemLineCount = s.loadedLineCount;
    drawStatusLine(program);
    drawPage(program);
  } else {
    enterItem(program);
  }
}

}  // namespace

Phase viewPhase(Program& program) {
  finishLoading(program);
  watchGrowingPass(program);
  for (;;) {
    const Key k = program.console.readKeyOrEvent();
    endNote(program);  // a search's note gives way to the status line
    KeyResult result = handleKey(program, k);
    if (result.kind == KeyResult::Redraw) drawPage(program);
    if (result.kind == KeyResult::Leave) return result.next;
  }
}

}  // namespace mavrino::viewer
