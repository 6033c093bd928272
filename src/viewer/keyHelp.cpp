// The six key-help pages on the bottom row, made from the words the key
// tables hold for their keys; a command key on the first two picks that
// command, which goes back to the viewer.
#include "viewer/keyHelp.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/keys.h"
#include "core/namespaces.h"
#include "program/bottomRow.h"
#include "viewer/keyTables.h"

namespace mavrino::viewer {

namespace {

// One item of a page: the keys as the page writes them (their names joined
// by "/" unless given), then their words from the table, joined by "/"
// where they differ. An item of no keys shows its `words` as they stand.
struct HelpItem {
  std::vector<std::string_view> keys;
  std::string_view shown = {};
  std::string_view words = {};
};

struct HelpPage {
  std::string_view screen;  // the table the keys are of
  std::string_view lead;
  std::vector<HelpItem> items;
  std::string_view gap;  // between two items
  std::string_view end;
};

std::string_view helpWord(const KeyTable& table, std::string_view name) {
  auto found = std::find_if(table.keys.begin(), table.keys.end(),
                            [&](const DescribedKey& k) { return k.name == name; });
  return found != table.keys.end() ? found->help : std::string_view("?");
}

std::string joined(const std::vector<std::string_view>& parts) {
  std::string text;
  for (std::string_view part : parts) text += (text.empty() ? "" : "/") + std::string(part);
  return text;
}

std::string itemText(const KeyTable& table, const HelpItem& item) {
  if (item.keys.empty()) return std::string(item.shown) + ":" + std::string(item.words);
  std::vector<std::string_view> words;
  for (std::string_view name : item.keys) {
    std::string_view word = helpWord(table, name);
    if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
  }
  const std::string shown = item.shown.empty() ? joined(item.keys) : std::string(item.shown);
  return shown + ":" + joined(words);
}

std::string pageText(const HelpPage& page) {
  const KeyTable table = keyTableOf(page.screen);
  std::string text(page.lead);
  bool first = true;
  for (const HelpItem& item : page.items) {
    text += (first ? "" : std::string(page.gap)) + itemText(table, item);
    first = false;
  }
  return text + std::string(page.end);
}

const HelpPage pages[] = {
    {"viewer", "", {{{"F1"}}, {{"F2"}}, {{"F3"}}, {{"F4"}}, {{"F5"}}}, "  ", "  [more|ESC]"},
    {"viewer", "", {{{"F6"}}, {{"F7"}}, {{"F8"}}, {{"F9"}}, {{"F10"}}}, "   ", "   [ESC|more]"},
    {"viewer",
     "",
     {{{"Up", "Down"}, "↑/↓"},
      {{"C-PgUp", "C-PgDn"}, "^PgUp/^PgDwn"},
      {{"Home", "End"}},
      {{"Left", "Right"}, "←/→"}},
     "  ",
     "   [ESC]"},
    {"viewer", "", {{{"/"}}, {{"?"}}, {{"n"}}, {{"N"}}}, "  ", "   [ESC]"},
    {"viewer",
     "",
     {{{"q"}}, {{"Space", "b"}}, {{"g", "G"}}, {{"j", "k"}}, {{"o"}}, {{}, "Alt+1..0", "F1..F10"}},
     "  ",
     "   [ESC]"},
    {"index", "In the index (F6):  ", {{{"t"}}, {{"s"}}, {{"l"}}}, "  ", "   [ESC]"},
};

enum class Page { One, Two, Three, Four, Five, Six, Done };

// Where the pages have got to: the page to show and the command picked.
struct Step {
  Page page;
  Command picked = Command::None;
};

// Page `n` (from 0) of `pages` on the bottom row.
void showPage(Program& program, int n) {
  clearBottomRow(program);
  program.console.write(pageText(pages[n]));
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
  showPage(program, 0);
  Key k = program.console.readKey();
  if (k == key::Escape) return {Page::Done};
  const int f = k.functionNumber();
  if (f == 1) return markHint(program, "Press [F1] to mark first line to copy/print", 25);
  if (f == 2) return markHint(program, "Press [F2] to mark last line to copy/print", 26);
  if (f >= 3 && f <= 5) return {Page::Done, commandOfKey(f)};
  return {Page::Two};
}

Step pageTwo(Program& program) {
  showPage(program, 1);
  Key k = program.console.readKey();
  if (k == key::Escape) return {Page::Done};
  const int f = k.functionNumber();
  if (f >= 6 && f <= 10) return {Page::Done, commandOfKey(f)};
  return {Page::Three};
}

// Page `n` of no commands: ESC finishes, any other key shows `next`.
Step plainPage(Program& program, int n, Page next) {
  showPage(program, n);
  return program.console.readKey() == key::Escape ? Step{Page::Done} : Step{next};
}

}  // namespace

Command showKeyHelp(Program& program) {
  program.console.setInverted();
  Step step{Page::One};
  while (step.page != Page::Done) {
    switch (step.page) {
      case Page::One: step = pageOne(program); break;
      case Page::Two: step = pageTwo(program); break;
      case Page::Three: step = plainPage(program, 2, Page::Four); break;
      case Page::Four: step = plainPage(program, 3, Page::Five); break;
      case Page::Five: step = plainPage(program, 4, Page::Six); break;
      case Page::Six: step = plainPage(program, 5, Page::One); break;
      case Page::Done: break;
    }
  }
  drawStatusLine(program);
  return step.picked;
}

}  // namespace mavrino::viewer
