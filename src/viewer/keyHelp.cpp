// The six key-help pages on the bottom row; a command key picks that
// command for the viewer through `commandCode`.
#include "viewer/keyHelp.h"

#include "core/keys.h"
#include "core/namespaces.h"
#include "program/bottomRow.h"

namespace mavrino::viewer {

namespace {

enum class Page { One, Two, Three, Four, Five, Six, Done };

void showPage(Program& program, std::string_view text) {
  clearBottomRow(program);
  program.state.commandCode = Command::None;
  program.console.write(text);
}

// The hint for F1 or F2: ESC finishes, any other key shows page 2.
Page markHint(Program& program, std::string_view text, int blanks) {
  Console& c = program.console;
  clearBottomRow(program);
  c.write(std::string(text) + std::string(static_cast<std::size_t>(blanks), ' ') + "[ESC|more]");
  Key k = c.answerKey();
  return k == key::Escape ? Page::Done : Page::Two;
}

Page pageOne(Program& program) {
  showPage(program,
           "F1:Mark Top  F2:Mark End  F3:Unmark  F4:Copy (marked/all)  F5:Edit  [more|ESC]");
  Key k = program.console.readKey();
  if (k == key::Escape) return Page::Done;
  const int f = k.functionNumber();
  if (f == 1) return markHint(program, "Press [F1] to mark first line to copy/print", 25);
  if (f == 2) return markHint(program, "Press [F2] to mark last line to copy/print", 26);
  if (f >= 3 && f <= 5) {
    program.state.commandCode = commandOfKey(f);
    return Page::Done;
  }
  return Page::Two;
}

Page pageTwo(Program& program) {
  showPage(program,
           "F6:Index   F7:Source Format   F8:Configure   F9:Print   F10:Help   [ESC|more]");
  Key k = program.console.readKey();
  if (k == key::Escape) return Page::Done;
  const int f = k.functionNumber();
  if (f >= 6 && f <= 10) {
    program.state.commandCode = commandOfKey(f);
    return Page::Done;
  }
  return Page::Three;
}

Page pageThree(Program& program) {
  showPage(program,
           "↑/↓:Scroll  ^PgUp/^PgDwn:Top/End  Home/End:Cursor(↑↓)  ←/→:Prev./Next   [ESC]");
  return program.console.readKey() == key::Escape ? Page::Done : Page::Four;
}

Page pageFour(Program& program) {
  showPage(program, "/:Search  ?:Search back  n:Search again  N:Again the other way   [ESC]");
  return program.console.readKey() == key::Escape ? Page::Done : Page::Five;
}

Page pageFive(Program& program) {
  showPage(program, "q:Quit  Space/b:Page  g/G:Top/End  j/k:Row  o:Open  Alt+1..0:F1..F10   [ESC]");
  return program.console.readKey() == key::Escape ? Page::Done : Page::Six;
}

Page pageSix(Program& program) {
  showPage(program, "In the index (F6):  t:Threads  s:Sort  l:Limit to a text   [ESC]");
  return program.console.readKey() == key::Escape ? Page::Done : Page::One;
}

}  // namespace

void showKeyHelp(Program& program) {
  program.console.setInverted();
  Page page = Page::One;
  while (page != Page::Done) {
    switch (page) {
      case Page::One: page = pageOne(program); break;
      case Page::Two: page = pageTwo(program); break;
      case Page::Three: page = pageThree(program); break;
      case Page::Four: page = pageFour(program); break;
      case Page::Five: page = pageFive(program); break;
      case Page::Six: page = pageSix(program); break;
      case Page::Done: break;
    }
  }
  drawStatusLine(program);
}

}  // namespace mavrino::viewer
