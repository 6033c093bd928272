/*
 * Thin wrappers around the program's bottom-row prompts: a message redraws both bottom rows
 * itself, while after a question that is left to the caller.
 */
#include "browser/browserPrompts.h"

#include "browser/browserScreen.h"
#include "core/namespaces.h"
#include "core/text.h"
#include "program/bottomRow.h"

namespace mavrino::browser {

void showBrowserMessage(Program& program, std::string_view text) {
  showMessage(program, text, true);
  drawBottomRows(program);
}

Key askOnBottomRow(Program& program, std::string_view question) {
  program.console.beep(400);
  return askKey(program, question, Pair::Normal);
}

}  // namespace mavrino::browser
