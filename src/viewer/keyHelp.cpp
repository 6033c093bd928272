// The six key-help pages on the bottom row; a command key on the first
// two picks that command, which goes back to the viewer.
#include "viewer/keyHelp.h"

#include "core/keys.h"
#include "core/namespaces.h"
#include "program/bottomRow.h"

namespace mavrino::viewer {

namespace {

enum class Page { One, Two, Three, Four, Five, Six, Done };

// Where the pages have got to: the page to show and the command picked.
struct Step {
  Page page;
  Command picked = Command::None;
};

void showPage(Program& program, std::string_view text) {
  clearBottomRow(program);
  program.console.write(text);
}

// The hint for F1 or F2: ESC finishes, any other key shows page 2.
Step markHint(Program& program, std::string_view text, int blanks) {
  Console& c = program.console;
  clearBottomRow(program);
  c.write(std::string(text) + std::string(static_cast<std::size_t>(blanks), ' ') + "[ESC|more]");
  Key k = c.answerKey();
  return {k == key::Escape ? Page::Done : Page::Two};
}

Step pageOne(Program& program) {
  showPage(program,
           "F1:Mark Top  F2:Mark End  F3:Unmark  F4:Copy (marked/all)  F5:Edit  [more|ESC]");
  Key k = program.console.readKey();
  if (k == key::Escape) return {Page::Done};
  const int f = k.functionNumber();
  if (f == 1) return markHint(program, "Press [F1] to mark first line to copy/print", 25);
  if (f == 2) return markHint(program, "Press [F2] to mark last line to copy/print", 26);
  if (f >= 3 && f <= 5) return {Page::Done, commandOfKey(f)};
  return {Page::Two};
}

Step pageTwo(Program& program) {
  showPage(program,
           "F6:Index   F7:Source Format   F8:Configure   F9:Print   F10:Help   [ESC|more]");
  Key k = program.console.readKey();
  if (k == key::Escape) return {Page::Done};
  const int f = k.functionNumber();
  if (f >= 6 && f <= 10) return {Page::Done, commandOfKey(f)};
  return {Page::Three};
}

Step pageThree(Program& program) {
  showPage(program,
           "↑/↓:Scroll  ^PgUp/^PgDwn:Top/End  Home/End:Cursor(↑↓)  ←/→:Prev./Next   [ESC]");
  return program.console.readKey() == key::Escape ? Step{Page::Done} : Step{Page::Four};
}

Step pageFour(Program& program) {
  showPage(program, "/:Search  ?:Search back  n:Search again  N:Again the other way   [ESC]");
  return program.console.readKey() == key::Escape ? Step{Page::Done} : Step{Page::Five};
}

Step pageFive(Program& program) {
  showPage(program, "q:Quit  Space/b:Page  g/G:Top/End  j/k:Row  o:Open  Alt+1..0:F1..F10   [ESC]");
  return program.console.readKey() == key::Escape ? Step{Page::Done} : Step{Page::Six};
}

Step pageSix(Program& program) {
  showPage(program, "In the index (F6):  t:Threads  s:Sort  l:Limit to a text   [ESC]");
  return program.console.readKey() == key::Escape ? Step{Page::Done} : Step{Page::One};
}

}  // namespace

Command showKeyHelp(Program& program) {
  program.console.setInverted();
  Step step{Page::One};
  while (step.page != Page::Done) {
    switch (step.page) {
      case Page::One: step = pageOne(program); break;
      case Page::Two: step = pageTwo(program); break;
      case Page::Three: step = pageThree(program); break;
      case Page::Four: step = pageFour(program); break;
      case Page::Five: step = pageFive(program); break;
      case Page::Six: step = pageSix(program); break;
      case Page::Done: break;
    }
  }
  drawStatusLine(program);
  return step.picked;
}

}  // namespace mavrino::viewer
