#include "config/configEditor.h"

#include "config/configFields.h"
#include "config/configFile.h"
#include "core/LineEdit.h"
#include "core/keys.h"
#include "core/namespaces.h"
#include "core/text.h"

namespace mavrino::config {

namespace {

constexpr std::size_t valueWidth = 39;

std::string border(const char* left, const char* right) {
  std::string line = std::string(7, ' ') + left;
  for (int i = 0; i < 65; ++i) line += "─";
  return line + right;
}

void drawForm(const Program& program) {
  Console& c = program.console;
  c.setNormal();
  c.clearScreen();
  c.moveTo(1, 1);
  c.write("                             Configure MAVRINOer:");
  c.moveTo(2, 1);
  c.write(border("┌", "┐"));
  for (int field = 1; field <= fieldCount; ++field) {
    c.moveTo(fieldRow(field), 1);
    c.write(fieldLabel(field));
    c.write(cutToWidth(shownValue(program, field), valueWidth));
    c.moveTo(fieldRow(field), 74);
    c.write("│");
  }
  c.moveTo(19, 1);
  c.write(border("└", "┘"));
  const char* notes[] = {
      "        Move: Tab / Up / Down    ENTER: confirm    F5: Save     ESC: Exit",
      "",
      "    No entry (shown) makes MAVRINOER to use own defaults (cf. MAVRINO.TXT !)",
      "    (*) Full Drive:\\Path\\Filename.Ext will use PATH & EXTENSION as defaults,",
      "    and the first 8 signs from 'Reply-To: ' or from 'From:'  for reply FILE-",
      "    NAMEs (to be edited eventually).",
  };
  for (int i = 0; i < 6; ++i) {
    c.moveTo(20 + i, 1);
    c.write(notes[i]);
  }
}

void clearValue(Program& program, int field) {
  program.console.moveTo(fieldRow(field), valueColumn);
  program.console.write(std::string(valueWidth, ' '));
}

// A field's cursor may stand past its text, up to position 38.
constexpr LineEditOptions fieldEditing = [] {
  LineEditOptions o;
  o.fieldCursorLimit = 38;
  return o;
}();

// The edit text from the value column, one blank after it for a removed
// last character, and the cursor in its place.
void showEdit(Program& program, int field, const LineEdit& edit) {
  Console& c = program.console;
  c.moveTo(fieldRow(field), valueColumn);
  c.write(edit.text() + " ");
  c.moveTo(fieldRow(field), valueColumn + static_cast<int>(edit.cursorColumns()));
}

// Editing keys from the first one on; only Enter ends them.
void editUntilEnter(Program& program, int field, LineEdit& edit, Key k) {
  while (edit.handle(k) != LineEdit::Outcome::Enter) {
    showEdit(program, field, edit);
    k = program.console.readKey();
  }
}

void commit(Program& program, int field, const LineEdit& edit) {
  commitField(program, field, edit.text());
  // A text wider than the value area ran over the border while it was edited.
  if (displayWidth(edit.text()) > valueWidth) {
    Console& c = program.console;
    c.moveTo(fieldRow(field), valueColumn);
    c.write(padToWidth(cutToWidth(edit.text(), valueWidth), valueWidth + 1) + "│      ");
  }
  if (field == formatField) {
    clearValue(program, field);
    program.console.moveTo(fieldRow(field), valueColumn);
    program.console.write(newsReadWord(program.state.format));
  }
}

// The fields from the first one; false when Escape leaves the editor,
// true when a save asks for the form to be drawn anew.
bool runFields(Program& program) {
  int field = 1;
  for (;;) {
    LineEdit edit(enterField(program, field), fieldEditing);
    clearValue(program, field);
    showEdit(program, field, edit);
    Key k = program.console.readKey();
    if (k == key::Escape) {
      program.state.escapeRequested = true;
      return false;
    }
    if (k == key::F5) {
      saveConfiguration(program);
      return true;
    }
    bool moveOn = k == key::Enter || k == key::Tab || k == key::Down || k == key::Up;
    if (!moveOn) editUntilEnter(program, field, edit, k);
    commit(program, field, edit);
    int step = k == key::Up ? fieldCount - 1 : 1;
    field = (field - 1 + step) % fieldCount + 1;
  }
}

}  // namespace

void configEditor(Program& program) {
  do {
    drawForm(program);
  } while (runFields(program));
}

}  // namespace mavrino::config
