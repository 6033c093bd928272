#include "browser/browserPrompts.h"

#include "browser/browserScreen.h"
#include "core/text.h"

char answerKey(Console& console) {
  char k = console.waitKey();
  if (k == '\0') console.waitKey();
  return k;
}

std::string tailToWidth(std::string_view text, std::size_t columns) {
  if (displayWidth(text) <= columns) return std::string(text);
  Charset cs = charsetOf(text);
  std::size_t start = 0;
  // Drop whole characters from the front until the rest fits.
  while (start < text.size() && displayWidth(text.substr(start), cs) > columns) {
    ++start;
    while (cs == Charset::Utf8 && start < text.size() &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
      ++start;
  }
  return "..." + std::string(text.substr(start));
}

void showBrowserMessage(Program& program, std::string_view text) {
  program.console.beep();
  showPrompt(program, text);
  answerKey(program.console);
  program.console.setNormal();
  drawBottomRows(program);
}

char askOnBottomRow(Program& program, std::string_view question) {
  Console& c = program.console;
  c.beep(400);
  c.setNormal();
  c.clearRow(bottomRow(program));
  c.write(question);
  return answerKey(c);
}
