// Running the HTML converter on a page.
#pragma once
#include <string>

#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::sources {

enum class Conversion { NotStarted, NoText, Converted };

// Where the converted text goes: beside the page, or in the private
// directory, and then `notBeside` says why not beside it
// ("MVR-TEMP.$$$ there is a link").
struct TextPlace {
  std::string name;
  std::string notBeside;
};

// The converter: $MAVRINO_HTMSTRIP as written, else htmstrip beside the
// program, else in ../libexec/mavrino/ from it, else htmstrip from PATH.
std::string converterCommand(const Program& program);
// Converts the page (a DOS name) into the text file `place.name`. The
// converter writes a fresh temporary file beside it, which replaces the
// text only when the conversion is done; a link or another user's file
// under the name sends the text to the private directory, and `place` says
// where it went and why. What the converter said comes back in `messages`.
Conversion convertPage(Program& program, const std::string& page, TextPlace& place,
                       std::string& messages);

}  // namespace mavrino::sources
