// Editing the marked lines (or the whole item) in the outside editor, to
// start a reply that is appended to a mail file.
#pragma once
#include "core/namespaces.h"
#include "program/Program.h"

namespace mavrino::output {

// The edit of F5: a reply from the marked lines or the item, or the
// target file itself; ends with the status line drawn.
void editItem(Program& program);

}  // namespace mavrino::output
