// Running the HTML converter on a page.
#pragma once
#include <string>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::sources {

enum class Conversion { NotStarted, NoText, Converted };

// The converter: $MAVRINO_HTMSTRIP as written, else htmstrip beside the
// program, else in ../libexec/mavrino/ from it, else htmstrip from PATH.
std::string converterCommand(const Program& program);
// Converts the page (a DOS name) into the text file `textName`, which is
// removed first, a link of that name included.
Conversion convertPage(Program& program, const std::string& page, const std::string& textName);

}  // namespace mavrino::sources
