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

// A copy or print that was cancelled or failed leaves `commandCode` set;
// its marks stay so the user can try again.
KeyResult copyOrPrintWith(Program& program, Command code) {
  program.state.commandCode = code;
  copyOrPrint(program);
  if (program.state.commandCode == Command::None) clearMarks(program.state);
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
  program.state.commandCode = Command::Edit;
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
};

const std::array<KeyBinding, 36> keyTable{{
    {key::Up, true, lineUp},
    {key::Down, true, lineDown},
    {key::PgUp, true, pageUp},
    {key::PgDn, true, pageDown},
    {key::CtrlPgUp, true, toItemTop},
    {key::CtrlPgDn, false, toItemEnd},
    {key::Home, false, cursorUp},
    {key::End, false, cursorDown},
    {key::CtrlHome, false, cursorToTop},
    {key::CtrlEnd, false, cursorToBottom},
    {key::Left, false, previousItem},
    {key::Right, false, nextItem},
    {key::F1, true, markTop},
    {key::F2, true, markEnd},
    {key::F3, true, removeMarks},
    {key::F4, true, copy},
    {key::F5, true, edit},
    {key::F6, true, index},
    {key::F7, true, sourceFormat},
    {key::F8, true, options},
    {key::F9, true, print},
    {key::F10, true, keyHelp},
    {key::Slash, true, searchForward},
    {key::Question, true, searchBackward},
    {key::SmallN, true, searchAgain},
    {key::CapitalN, true, searchReverse},
    {key::Enter, true, enterOnLine},
    {key::SmallQ, true, quit},
    {key::Space, true, pageDown},
    {key::SmallB, true, pageUp},
    {key::SmallG, true, toItemTop},
    {key::CapitalG, false, toItemEnd},
    {key::SmallJ, true, lineDown},
    {key::SmallK, true, lineUp},
    {key::SmallH, true, keyHelp},
    {key::SmallO, true, openOnLine},
}};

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
  ProgramState& s = program.state;
  s.commandCode = Command::None;
  showKeyHelp(program);
  if (s.commandCode == Command::KeyHelp) return stay();
  program.console.moveTo(program.viewer.viewerRow, 1);
  const int n = keyOfCommand(s.commandCode);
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

std::vector<std::string> viewerKeyNames() {
  return keyNamesOf(keyTable);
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
    clearSearchMessage(program);
    KeyResult result = handleKey(program, k);
    if (result.kind == KeyResult::Redraw) drawPage(program);
    if (result.kind == KeyResult::Leave) return result.next;
  }
}

}  // namespace mavrino::viewer
