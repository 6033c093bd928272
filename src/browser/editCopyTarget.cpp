// The in-place editor of the copy target. The text is kept as characters
// (UTF-8 sequences when the text is UTF-8, else bytes) so that the cursor
// never stands inside one.
#include <string_view>
#include <vector>

#include "browser/pathList.h"
#include "core/keys.h"
#include "core/text.h"
#include "program/bottomRow.h"

namespace {

constexpr int startColumn = 28;  // just after "Target D:\PATH\[filename]: "
constexpr int lastCursorColumn = 79;

struct TargetText {
  std::vector<std::string> chars;
  std::size_t cursor = 0;  // index into chars
  std::size_t offset = 0;  // the first character shown, when the text is wider than the row

  std::string text(std::size_t from = 0, std::size_t to = std::string::npos) const {
    std::string out;
    for (std::size_t i = from; i < chars.size() && i < to; ++i) out += chars[i];
    return out;
  }
};

TargetText splitChars(const std::string& text) {
  TargetText t;
  bool utf8 = isValidUtf8(text);
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    while (utf8 && i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    t.chars.push_back(text.substr(i, n));
    i += n;
  }
  t.cursor = t.chars.size();
  return t;
}

bool insertable(const std::string& k) {
  if (k.size() != 1) return false;
  unsigned char c = static_cast<unsigned char>(k[0]);
  return c >= 33 && c <= 126 && std::string_view("\"|/;*+=[],?><").find(k[0]) == std::string_view::npos;
}

// Applies one key; false when the key changes nothing.
bool applyKey(TargetText& t, const std::string& k) {
  int code = extendedCode(k);
  if (k == "\b" && t.cursor > 0) {
    t.chars.erase(t.chars.begin() + static_cast<std::ptrdiff_t>(--t.cursor));
  } else if (code == key::Del && t.cursor < t.chars.size()) {
    t.chars.erase(t.chars.begin() + static_cast<std::ptrdiff_t>(t.cursor));
  } else if (code == key::Left && t.cursor > 0) {
    --t.cursor;
  } else if (code == key::Right && t.cursor < t.chars.size()) {
    ++t.cursor;
  } else if (insertable(k)) {
    t.chars.insert(t.chars.begin() + static_cast<std::ptrdiff_t>(t.cursor++), toUpperAscii(k));
  } else {
    return false;
  }
  return true;
}

// Scrolls the shown part so that the cursor stays between the start and column 79.
void keepCursorInView(TargetText& t) {
  if (t.cursor < t.offset) t.offset = t.cursor;
  while (static_cast<int>(displayWidth(t.text(t.offset, t.cursor))) > lastCursorColumn - startColumn)
    ++t.offset;
}

void show(Console& c, int row, TargetText& t) {
  keepCursorInView(t);
  c.moveTo(row, startColumn);
  c.write(std::string(Screen::columns - startColumn + 1, ' '));
  c.moveTo(row, startColumn);
  std::string shown = t.text(t.offset);
  c.write(cutToWidth(shown, Screen::columns - startColumn + 1));
  c.moveTo(row, startColumn + static_cast<int>(displayWidth(t.text(t.offset, t.cursor))));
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
  TargetText t = splitChars(program.browser.browserCopyTarget);
  show(c, row, t);
  for (;;) {
    std::string k = c.readKey();
    if (k == "\r") {
      program.browser.browserCopyTarget = t.text();
      return;
    }
    if (k == "\x1b") return;
    if (applyKey(t, k)) show(c, row, t);
  }
}
