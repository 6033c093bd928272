// `o` on an attachment line of a decoded mail item: the part shown by the
// viewer program the user's mailcap names for its type, through a private
// temporary file removed afterwards. A viewer whose output is to be shown
// (copiousoutput) has it shown as a page of its own; an HTML part without
// an entry is shown as the program's own converter makes it text.
#pragma once
#include <string>
#include <vector>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::output {

// Opens part `part` of the loaded item; ends with the status line drawn.
void openAttachment(Program& program, int part);

// Lines of text on a page of their own: Up, Down, PgUp, PgDn, Home and
// End move, Escape goes back.
void showTextPage(Program& program, const std::string& title,
                  const std::vector<std::string>& lines);

}  // namespace mavrino::output
