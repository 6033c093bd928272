#include "output/targetEditor.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/keys.h"
#include "core/text.h"
#include "program/bottomRow.h"

namespace {

constexpr int textColumn = 8;
constexpr int lastCursorColumn = 53;
constexpr std::string_view refused = " /;*+=[],?|><\"";

// The name as characters: UTF-8 sequences when it is valid UTF-8, else bytes.
std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  const bool utf8 = isValidUtf8(text);
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    while (utf8 && i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
      ++n;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

std::string joined(const std::vector<std::string>& chars, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count && i < chars.size(); ++i) out += chars[i];
  return out;
}

struct NameEdit {
  std::vector<std::string> chars;
  std::size_t cursor = 0;  // characters before the cursor

  std::string text() const { return joined(chars, chars.size()); }
  int cursorColumn() const {
    Charset cs = charsetOf(text());
    return textColumn + static_cast<int>(displayWidth(joined(chars, cursor), cs));
  }
  // The cursor never stands right of column 53, however long the name.
  void limitCursor() {
    if (cursor > chars.size()) cursor = chars.size();
    while (cursor > 0 && cursorColumn() > lastCursorColumn) --cursor;
  }
};

bool acceptedCharacter(std::string_view k) {
  if (k.size() != 1) return false;
  char ch = k[0];
  return ch >= 33 && ch <= 126 && refused.find(ch) == std::string_view::npos;
}

// Applies one key; false when the key changes nothing.
bool applyKey(NameEdit& edit, const std::string& k) {
  const int code = extendedCode(k);
  if (acceptedCharacter(k)) {
    edit.chars.insert(edit.chars.begin() + static_cast<std::ptrdiff_t>(edit.cursor), toUpperAscii(k));
    ++edit.cursor;
  } else if (k == "\b" && edit.cursor > 0) {
    --edit.cursor;
    edit.chars.erase(edit.chars.begin() + static_cast<std::ptrdiff_t>(edit.cursor));
  } else if (code == key::Del && edit.cursor < edit.chars.size()) {
    edit.chars.erase(edit.chars.begin() + static_cast<std::ptrdiff_t>(edit.cursor));
  } else if (code == key::Left && edit.cursor > 0) {
    --edit.cursor;
  } else if (code == key::Right && edit.cursor < edit.chars.size()) {
    ++edit.cursor;
  } else {
    return false;
  }
  return true;
}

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
  c.setInverted();
  clearBottomRow(program);
  c.moveTo(bottomRow(program), 54);
  c.write("[overtype] [ENTER] [ESC]");
  c.moveTo(bottomRow(program), 2);
  c.write("Edit: ");
  c.write(target);
  NameEdit edit{characters(target), characters(target).size()};
  for (;;) {
    edit.limitCursor();
    c.moveTo(bottomRow(program), edit.cursorColumn());
    std::string k = c.readKey();
    if (k == "\r") return;
    if (k == "\x1b") {
      target = oldName;
      return;
    }
    std::string before = edit.text();
    if (applyKey(edit, k)) {
      target = edit.text();
      redrawName(program, before, target);
    }
  }
}
