#include "output/outputMessage.h"

#include <string>

#include "core/text.h"
#include "program/bottomRow.h"

void reportFailure(Program& program, std::string_view message) {
  constexpr std::string_view hint = "  [any key]";
  showMessage(program,
              cutToWidth(message, Screen::columns - 1 - hint.size()) + std::string(hint), true);
}
