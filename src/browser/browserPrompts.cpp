#include "browser/browserPrompts.h"

#include "browser/browserScreen.h"
#include "core/text.h"
#include "program/bottomRow.h"

void showBrowserMessage(Program& program, std::string_view text) {
  program.console.beep();
  showPrompt(program, text);
  program.console.answerKey();
  program.console.setNormal();
  drawBottomRows(program);
}

char askOnBottomRow(Program& program, std::string_view question) {
  Console& c = program.console;
  c.beep(400);
  c.setNormal();
  c.clearRow(bottomRow(program));
  c.write(question);
  return c.answerKey();
}
