/*
 * Runs the key loop that edits the copy target on the bottom row. Each pass limits the cursor,
 * places it, reads a key and hands it to a line editor; changed text goes straight into the
 * program's target and is drawn again. The loop ends with Enter or Escape.
 */
#include "output/targetEditor.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/LineEdit.h"
#include "core/keys.h"
#include "core/namespaces.h"
#include "core/text.h"
#include "program/bottomRow.h"

namespace mavrino::output {

namespace {

constexpr int textColumn = 8;
constexpr int lastCursorColumn = 53;
constexpr LineEditOptions nameEditing = [] {
  LineEditOptions o;
  o.visibleAsciiOnly = true;
  o.refused = " /;*+=[],?|><\"";
  o.upperCase = true;
  return o;
}();

int cursorColumn(const LineEdit& edit) {
  return textColumn + static_cast<int>(edit.cursorColumns());
}

// The cursor never stands right of column 53, however long the name.
void limitCursor(LineEdit& edit) {
  if (edit.cursor() > edit.size()) edit.setCursor(edit.size());
  while (edit.cursor() > 0 && cursorColumn(edit) > lastCursorColumn)
    edit.setCursor(edit.cursor() - 1);
}

// The old name is blanked over its full display width first, since a shorter new name would
// otherwise leave old characters behind it.
void redrawName(Program& program, const std::string& old, const std::string& now) {
  Console& c = program.console;
  c.moveTo(bottomRow(program), textColumn);
  c.write(std::string(displayWidth(old), ' '));
  c.moveTo(bottomRow(program), textColumn);
  c.write(now);
}

}  // namespace

void editTargetName(Program& program) {
  Console& c = program.console;
  std::string& target = program.output.copyTarget;
  const std::string oldName = target;
  showHintedPrompt(program, "[overtype] [ENTER] [ESC]", 54);
  c.write("Edit: ");
  c.write(target);
  LineEdit edit(target, nameEditing);
  for (;;) {
    limitCursor(edit);
    c.moveTo(bottomRow(program), cursorColumn(edit));
    Key k = c.readKey();
    // Nothing is stored here because the target already took each change, which is why Escape has
    // to restore the saved copy.
    if (k == key::Enter) return;
    if (k == key::Escape) {
      target = oldName;
      return;
    }
    std::string before = edit.text();
    if (edit.handle(k) == LineEdit::Outcome::Changed) {
      target = edit.text();
      redrawName(program, before, target);
    }
  }
}

}  // namespace mavrino::output
