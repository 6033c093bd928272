#include "viewer/viewer.h"

#include <array>

#include "config/optionBar.h"
#include "core/keys.h"
#include "output/copyPrint.h"
#include "output/editReply.h"
#include "sources/sourceSelection.h"
#include "viewer/drawPage.h"
#include "viewer/gotoPrompt.h"
#include "viewer/headerFilter.h"
#include "viewer/itemIndex.h"
#include "viewer/itemStep.h"
#include "viewer/marks.h"
#include "viewer/pagerKeys.h"
#include "viewer/statusLine.h"

namespace {

void clearMarks(ProgramState& s) { s.markTop = s.markEnd = s.marksActive = 0; }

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
KeyResult copyOrPrintWith(Program& program, int code) {
  program.state.commandCode = code;
  copyOrPrint(program);
  if (program.state.commandCode == 0) clearMarks(program.state);
  return redraw();
}

KeyResult copy(Program& program) { return copyOrPrintWith(program, 4); }
KeyResult print(Program& program) { return copyOrPrintWith(program, 9); }

// Edit leaves the marks as it used them; only the active flag goes.
KeyResult edit(Program& program) {
  program.state.commandCode = 5;
  editItem(program);
  program.state.marksActive = 0;
  return redraw();
}

KeyResult index(Program& program) {
  ProgramState& s = program.state;
  if (s.modeNewsMail == 0 && s.modeFuzzyMail == 0) return stay();
  std::int64_t chosen = showItemIndex(program);
  if (chosen != s.itemNo && chosen >= 1 && chosen <= s.itemCount) {
    s.itemNo = chosen;
    return reloadItem(program, false);
  }
  drawStatusLine(program);
  return redraw();
}

// Back to the source prompt, where the format can be chosen again.
KeyResult sourceFormat(Program& program) {
  program.state.seriesFileNo = 0;
  program.state.seriesKind = 0;
  return leaveTo(Phase::SourcePrompt);
}

KeyResult options(Program& program) {
  optionBar(program);
  drawStatusLine(program);
  return redraw();
}

KeyResult keyHelp(Program& program);

struct KeyBinding {
  int code;
  bool savesRow;  // the cursor row is kept in `viewerRow` before the action
  KeyResult (*action)(Program&);
};

constexpr std::array<KeyBinding, 22> keyTable{{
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
}};

KeyResult runKey(Program& program, int code) {
  for (const KeyBinding& binding : keyTable) {
    if (binding.code != code) continue;
    if (binding.savesRow) program.state.viewerRow = program.console.cursorRow();
    return binding.action(program);
  }
  return stay();
}

// The command picked on the key-help lines runs as its own key would, from
// the row the user was on.
KeyResult keyHelp(Program& program) {
  ProgramState& s = program.state;
  s.commandCode = 0;
  showKeyHelp(program);
  if (s.commandCode == 10) return stay();
  program.console.moveTo(s.viewerRow, 1);
  if (s.commandCode < 3 || s.commandCode > 9) return stay();
  return runKey(program, key::F1 + s.commandCode - 1);
}

KeyResult goToPrompt(Program& program, char digit) {
  std::optional<std::int64_t> n = askGoToNumber(program, digit);
  return n ? goToNumber(program, *n) : stay();
}

KeyResult handleKey(Program& program, const std::string& k) {
  if (k == "\x1b") {
    program.state.viewerRow = program.console.cursorRow();
    return leaveTo(leaveViewer(program));
  }
  if (k.size() == 1 && k[0] >= '0' && k[0] <= '9') return goToPrompt(program, k[0]);
  int code = extendedCode(k);
  return code >= 0 ? runKey(program, code) : stay();
}

}  // namespace

void enterItem(Program& program) {
  ProgramState& s = program.state;
  filterHeader(program);
  program.console.setNormal();
  program.console.clearScreen();
  drawStatusLine(program);
  s.pageOffset = 0;
  s.viewerRow = 1;
  drawPage(program);
}

Phase viewPhase(Program& program) {
  for (;;) {
    KeyResult result = handleKey(program, program.console.readKey());
    if (result.kind == KeyResult::Redraw) drawPage(program);
    if (result.kind == KeyResult::Leave) return result.next;
  }
}

// Escape and the digits of the go-to prompt, then the table.
std::vector<std::string> viewerKeys() {
  std::vector<std::string> keys{std::string(1, key::Escape)};
  for (char digit = '0'; digit <= '9'; ++digit) keys.emplace_back(1, digit);
  for (const KeyBinding& binding : keyTable) keys.push_back(extendedKey(binding.code));
  return keys;
}
