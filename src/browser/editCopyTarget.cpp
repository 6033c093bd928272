// The in-place editor of the copy target: the line editor for a name in
// capitals, scrolled so that the cursor stays on the row.
#include <string_view>

#include "browser/pathList.h"
#include "core/LineEdit.h"
#include "core/keys.h"
#include "core/namespaces.h"
#include "core/text.h"
#include "program/bottomRow.h"

namespace mavrino::browser {

namespace {

constexpr int startColumn = 28;  // just after "Target D:\PATH\[filename]: "
constexpr int lastCursorColumn = 79;

constexpr LineEditOptions targetEditing = [] {
  LineEditOptions o;
  o.visibleAsciiOnly = true;
  o.refused = "\"|/;*+=[],?><";
  o.upperCase = true;
  return o;
}();

struct TargetText {
  LineEdit edit;
  std::size_t offset = 0;  // the first character shown, when the text is wider than the row

  std::string text(std::size_t from = 0) const { return edit.text(from, edit.size()); }
  std::string text(std::size_t from, std::size_t to) const { return edit.text(from, to); }
};

// Scrolls the shown part so that the cursor stays between the start and column 79.
void keepCursorInView(TargetText& t) {
  const std::size_t cursor = t.edit.cursor();
  if (cursor < t.offset) t.offset = cursor;
  while (static_cast<int>(displayWidth(t.text(t.offset, cursor))) > lastCursorColumn - startColumn)
    ++t.offset;
}

void show(Console& c, int row, TargetText& t) {
  keepCursorInView(t);
  c.moveTo(row, startColumn);
  c.write(std::string(Screen::columns - startColumn + 1, ' '));
  c.moveTo(row, startColumn);
  std::string shown = t.text(t.offset);
  c.write(cutToWidth(shown, Screen::columns - startColumn + 1));
  c.moveTo(row, startColumn + static_cast<int>(displayWidth(t.text(t.offset, t.edit.cursor()))));
}

}  // namespace

void editCopyTarget(Program& program) {
  Console& c = program.console;
  int row = bottomRow(program);
  c.setInverted();
  c.clearRow(row - 1);
  c.write("Edit dr:\\Path\\[File] - \\path\\ WITH '\\' !! - Overtype only - [ENTER]:ok - [ESC]");
  c.setNormal();
  c.clearRow(row);
  c.moveTo(row, 1);
  c.write("Target D:\\PATH\\[filename]: ");
  TargetText t{LineEdit(program.browser.browserCopyTarget, targetEditing)};
  show(c, row, t);
  for (;;) {
    Key k = c.readKey();
    if (k == key::Enter) {
      program.browser.browserCopyTarget = t.text();
      return;
    }
    if (k == key::Escape) return;
    if (t.edit.handle(k) == LineEdit::Outcome::Changed) show(c, row, t);
  }
}

}  // namespace mavrino::browser
