#include "output/outputMessage.h"

#include <string>

#include "core/namespaces.h"
#include "core/text.h"
#include "program/bottomRow.h"

namespace mavrino::output {

void reportFailure(Program& program, std::string_view message) {
  constexpr std::string_view hint = "  [any key]";
  showMessage(program, cutToWidth(message, Screen::columns - 1 - hint.size()) + std::string(hint),
              true);
}

void reportFailure(Program& program, std::string_view before, std::string_view name,
                   std::string_view after) {
  reportFailure(program, withFittedName(before, name, after, Screen::columns - 12));
}

}  // namespace mavrino::output
